#include "common/file/CodeFileLibraryPaths.h"

#include <cerrno>

#include "common/file/ElfLibraryPaths.h"
#include "common/file/PathTrust.h"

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
// when it does not (or is no folder).
std::string folderProblem(std::string p_Dir) {
    while (p_Dir.size() > 1 && p_Dir.back() == '/') p_Dir.pop_back();
    for (;;) {
        int err = 0;
        const std::string problem = PathTrustFolderProblem(p_Dir, true, &err);
        if (problem.empty() || (err != ENOENT && err != ENOTDIR) || p_Dir == "/") return problem;
        p_Dir = parentOf(p_Dir);
    }
}

std::string entryProblem(std::string p_Entry, const std::string& p_Origin) {
    replaceAll(p_Entry, "${ORIGIN}", p_Origin);
    replaceAll(p_Entry, "$ORIGIN", p_Origin);
    if (p_Entry.find('$') != std::string::npos) {
        return "the loader's tokens other than $ORIGIN are not judged";
    }
    if (p_Entry.empty() || p_Entry[0] != '/') {
        return "it is not an absolute path, so the loader would take it from the folder the run "
               "started in";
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
