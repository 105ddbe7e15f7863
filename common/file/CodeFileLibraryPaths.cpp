#include "common/file/CodeFileLibraryPaths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/file/ElfLibraryPaths.h"
#include "common/file/PathTrust.h"
#include "common/file/PathTrustWalk.h"

namespace {

void replaceAll(std::string& p_Text, const std::string& p_From, const std::string& p_To) {
    for (size_t at = p_Text.find(p_From); at != std::string::npos;
         at = p_Text.find(p_From, at + p_To.size())) {
        p_Text.replace(at, p_From.size(), p_To);
    }
}

std::string parentOf(const std::string& p_Dir) {
    const size_t slash = p_Dir.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : p_Dir.substr(0, slash);
}

// The folder rule for p_Dir, or for the nearest folder above it that exists
// when it does not (or is no folder), where it could be made. The loader
// takes any library name from such a folder, so a folder others may write
// is refused even with its sticky bit: they could add a name there.
std::string folderProblem(std::string p_Dir) {
    while (p_Dir.size() > 1 && p_Dir.back() == '/') p_Dir.pop_back();
    for (;;) {
        int err = 0;
        std::string problem = PathTrustFolderProblem(p_Dir, true, &err);
        if (problem.empty()) {
            const int fd = open(p_Dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            struct stat st;
            if (fd >= 0 && fstat(fd, &st) == 0) {
                const std::string outsiders = PathTrustWritableBy(fd, st, S_IWOTH);
                if (!outsiders.empty()) {
                    problem = "folder '" + p_Dir + "' " + outsiders + ", who may add a library there";
                }
            }
            if (fd >= 0) close(fd);
            return problem;
        }
        if ((err != ENOENT && err != ENOTDIR) || p_Dir == "/") return problem;
        p_Dir = parentOf(p_Dir);
    }
}

std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

std::string entryProblem(std::string p_Entry, const std::string& p_Origin) {
    replaceAll(p_Entry, "${ORIGIN}", p_Origin);
    replaceAll(p_Entry, "$ORIGIN", p_Origin);
    if (p_Entry.find('$') != std::string::npos) {
        return "the loader's tokens other than $ORIGIN are not judged";
    }
    if (p_Entry.empty() || p_Entry[0] != '/') {
        // The loader looks there from the folder the run works in.
        const std::string here = currentFolder();
        if (here.empty()) return "the folder the run works in, where the loader would look, is unknown";
        return folderProblem(p_Entry.empty() ? here : here + "/" + p_Entry);
    }
    return folderProblem(p_Entry);
}

}  // namespace

std::string CodeFileLibraryPathProblem(int p_Fd, const std::string& p_Path) {
    const ElfLibraryPathsT paths = ElfLibraryPathsOfFile(p_Fd);
    if (!paths.m_Problem.empty()) {
        return "file '" + p_Path + "' is a malformed ELF file: " + paths.m_Problem;
    }
    const std::string origin = parentOf(p_Path);
    for (const std::string& entry : paths.m_Folders) {
        const std::string problem = entryProblem(entry, origin);
        if (!problem.empty()) {
            return "file '" + p_Path + "' names the library folder '" + entry +
                   "' (RUNPATH or RPATH): " + problem;
        }
    }
    return "";
}
