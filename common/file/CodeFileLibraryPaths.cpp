#include "common/file/CodeFileLibraryPaths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "common/cmnlib/CmnPath.h"
#include "common/file/ElfLibraryPaths.h"
#include "common/file/PathTrust.h"
#include "common/file/PathTrustWalk.h"

namespace {

// The folder rule for p_Dir, or for the nearest folder above it that exists
// when it does not (or is no folder), where it could be made. The loader
// takes any library name from such a folder, so a folder others may write
// is refused even with its sticky bit: they could add a name there.
std::string folderProblem(std::string p_Dir) {
    while (p_Dir.size() > 1 && p_Dir.back() == '/') p_Dir.pop_back();
    for (;;) {
        const FileFailureT refused = PathTrustFolderProblem(p_Dir, true);
        std::string problem = refused.m_Problem;
        const int err = refused.m_Errno;
        if (problem.empty()) {
            const int fd = open(p_Dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            struct stat st;
            if (fd >= 0 && fstat(fd, &st) == 0) {
                const std::string outsiders = PathTrustWritableBy(fd, st, S_IWOTH);
                if (!outsiders.empty()) {
                    problem =
                        "folder '" + p_Dir + "' " + outsiders + ", who may add a library there";
                }
            }
            if (fd >= 0) close(fd);
            return problem;
        }
        if ((err != ENOENT && err != ENOTDIR) || p_Dir == "/" || p_Dir == ".") return problem;
        p_Dir = CmnPathParent(p_Dir);
    }
}

std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

bool identifierChar(char p_C) {
    return std::isalnum(static_cast<unsigned char>(p_C)) != 0 || p_C == '_';
}

// The length of the token p_Name ("$NAME" not followed by a letter, digit
// or '_', or "${NAME}") at p_At of p_Text, 0 when it is not there.
size_t tokenAt(const std::string& p_Text, size_t p_At, const std::string& p_Name) {
    if (p_Text.compare(p_At, 2 + p_Name.size() + 1, "${" + p_Name + "}") == 0)
        return p_Name.size() + 3;
    if (p_Text.compare(p_At, 1 + p_Name.size(), "$" + p_Name) != 0) return 0;
    const size_t end = p_At + 1 + p_Name.size();
    return end < p_Text.size() && identifierChar(p_Text[end]) ? 0 : end - p_At;
}

// p_Entry with its $ORIGIN tokens put in as the loader puts them in; false
// when it holds another of the loader's tokens. Any other '$' is a
// character of the name, as it is to the loader.
bool expandTokens(const std::string& p_Entry, const std::string& p_Origin,
                  std::string& p_Expanded) {
    p_Expanded.clear();
    for (size_t at = 0; at < p_Entry.size();) {
        if (p_Entry[at] == '$') {
            if (const size_t length = tokenAt(p_Entry, at, "ORIGIN")) {
                p_Expanded += p_Origin;
                at += length;
                continue;
            }
            if (tokenAt(p_Entry, at, "LIB") != 0 || tokenAt(p_Entry, at, "PLATFORM") != 0)
                return false;
        }
        p_Expanded += p_Entry[at++];
    }
    return true;
}

const char c_otherTokens[] = "the loader's tokens other than $ORIGIN are not judged";

// p_Path made absolute against the folder the run works in, where the
// kernel and the loader look for a relative one; empty when that is unknown.
std::string absolute(const std::string& p_Path) {
    if (!p_Path.empty() && p_Path[0] == '/') return p_Path;
    const std::string here = currentFolder();
    if (here.empty()) return "";
    return p_Path.empty() ? here : here + "/" + p_Path;
}

std::string folderEntryProblem(const std::string& p_Entry, const std::string& p_Origin) {
    std::string folder;
    if (!expandTokens(p_Entry, p_Origin, folder)) return c_otherTokens;
    if (CodeFileNamesADescriptor(folder))
        return "it names a descriptor of the process that loads it";
    // The loader looks for a relative one from the folder the run works in.
    folder = absolute(folder);
    if (folder.empty())
        return "the folder the run works in, where the loader would look, is unknown";
    return folderProblem(folder);
}

// The file the loader opens for p_Name (a DT_NEEDED or audit text, p_Kind
// says which: "library", with p_Tag "DT_NEEDED") when it names a path;
// p_Problem when it cannot be judged.
void addNamedFile(const std::string& p_Name, const std::string& p_Origin, const char* p_Kind,
                  const char* p_Tag, std::vector<CodeFileLoadedT>& p_Files,
                  std::string& p_Problem) {
    if (!p_Problem.empty() || p_Name.find('/') == std::string::npos) return;
    const std::string named = std::string("the ") + p_Kind + " '" + p_Name + "' (" + p_Tag + ")";
    std::string path;
    if (!expandTokens(p_Name, p_Origin, path)) {
        p_Problem = named + ": " + c_otherTokens;
        return;
    }
    path = absolute(path);
    if (path.empty()) {
        p_Problem =
            named + ": the folder the run works in, where the loader would look, is unknown";
        return;
    }
    p_Files.push_back({path, named});
}

}  // namespace

bool CodeFileNamesADescriptor(const std::string& p_Path) {
    for (const char* folder : {"/proc/self/fd/", "/proc/thread-self/fd/", "/dev/fd/"}) {
        if (p_Path.compare(0, std::char_traits<char>::length(folder), folder) == 0) return true;
    }
    for (const char* stream : {"/dev/stdin", "/dev/stdout", "/dev/stderr"}) {
        if (p_Path == stream) return true;
    }
    return false;
}

std::string CodeFileMissingProblem(const std::string& p_File) {
    return folderProblem(CmnPathParent(p_File));
}

std::string CodeFileLibraryPathProblem(int p_Fd, const std::string& p_Path,
                                       std::vector<CodeFileLoadedT>& p_Files) {
    const ElfLibraryPathsT paths = ElfLibraryPathsOfFile(p_Fd);
    const std::string file = "file '" + p_Path + "' ";
    if (!paths.m_Problem.empty()) return file + "is a malformed ELF file: " + paths.m_Problem;
    const std::string origin = CmnPathParent(p_Path);
    for (const std::string& entry : paths.m_Folders) {
        const std::string problem = folderEntryProblem(entry, origin);
        if (!problem.empty()) {
            return file + "names the library folder '" + entry + "' (RUNPATH or RPATH): " + problem;
        }
    }
    std::string problem;
    // The kernel opens the interpreter's name as it stands.
    for (const std::string& interpreter : paths.m_Interpreters) {
        const std::string named = "the program interpreter '" + interpreter + "' (PT_INTERP)";
        const std::string path = absolute(interpreter);
        if (path.empty())
            return file + "names " + named + ": the folder the run works in is unknown";
        p_Files.push_back({path, named});
    }
    for (const std::string& name : paths.m_Needed) {
        addNamedFile(name, origin, "library", "DT_NEEDED", p_Files, problem);
    }
    for (const std::string& name : paths.m_Audit) {
        addNamedFile(name, origin, "audit library", "DT_AUDIT or DT_DEPAUDIT", p_Files, problem);
    }
    if (!problem.empty()) return file + "names " + problem;
    return "";
}
