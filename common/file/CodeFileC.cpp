#include "common/file/CodeFileC.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/file/TrustedFileC.h"

CodeFileC::CodeFileC() : m_file(-1), m_missing(false) {}

CodeFileC::~CodeFileC() { reset(); }

void CodeFileC::reset() {
    if (m_file >= 0) close(m_file);
    m_file = -1;
    m_missing = false;
    m_problem.clear();
}

bool CodeFileC::Open(const std::string& p_Path) {
    JudgedT judged;
    return open(p_Path, 0, judged);
}

bool CodeFileC::open(const std::string& p_Path, int p_Depth, JudgedT& p_Judged) {
    reset();
    if (p_Path.empty() || p_Path[0] != '/') {
        m_problem = "'" + p_Path + "' is not an absolute path";
        return false;
    }
    TrustedFileC judged;
    if (!judged.Open(p_Path, TrustedFileC::MAY_BE_MISSING)) {
        m_problem = judged.Problem();
        return false;
    }
    if (!judged.Exists()) {
        m_missing = true;
        m_problem = "file '" + p_Path + "' cannot be found: " + std::strerror(ENOENT);
        return false;
    }
    // Kept beyond the walk's descriptors, which close with it.
    m_file = fcntl(judged.File(), F_DUPFD_CLOEXEC, 3);
    if (m_file < 0) {
        m_problem = "file '" + judged.Path() + "' cannot be read: " + std::strerror(errno);
        return false;
    }
    // Judged already, or being judged further up.
    if (!p_Judged.insert(judged.Path()).second) return true;
    m_problem = contentsProblem(judged.Path(), p_Depth, p_Judged);
    if (!m_problem.empty()) {
        close(m_file);
        m_file = -1;
        return false;
    }
    return true;
}

namespace {

// The kernel reads this much of a file to find its #! line.
constexpr size_t c_scriptHead = 256;
// Interpreters the kernel runs for one exec: a script's, that one's and so
// on, the last one no script.
constexpr int c_maxInterpreters = 5;

// The interpreter of a #! line in p_Head: the first word after "#!",
// which ends at a blank, a tab, a line end or NUL. p_Script is false when
// p_Head is no script.
std::string interpreterOf(const std::string& p_Head, bool& p_Script) {
    p_Script = p_Head.compare(0, 2, "#!") == 0;
    if (!p_Script) return "";
    size_t start = 2;
    while (start < p_Head.size() && (p_Head[start] == ' ' || p_Head[start] == '\t')) ++start;
    const size_t end = p_Head.find_first_of(std::string(" \t\n\0", 4), start);
    return p_Head.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::string CodeFileC::contentsProblem(const std::string& p_Path, int p_Depth,
                                       JudgedT& p_Judged) const {
    char head[c_scriptHead];
    const ssize_t got = pread(m_file, head, sizeof head, 0);
    bool script = false;
    const std::string interpreter =
        interpreterOf(std::string(head, got > 0 ? static_cast<size_t>(got) : 0), script);
    if (script) return scriptProblem(p_Path, interpreter, p_Depth, p_Judged);
    std::vector<CodeFileLoadedT> files;
    const std::string problem = CodeFileLibraryPathProblem(m_file, p_Path, files);
    if (!problem.empty()) return problem;
    for (const CodeFileLoadedT& file : files) {
        const std::string why = loadedProblem(file, p_Depth, p_Judged);
        if (!why.empty()) return "file '" + p_Path + "' names " + file.m_Named + ": " + why;
    }
    return "";
}

std::string CodeFileC::scriptProblem(const std::string& p_Path, const std::string& p_Interpreter,
                                     int p_Depth, JudgedT& p_Judged) const {
    const std::string named = "script '" + p_Path + "' ";
    if (p_Interpreter.empty()) return named + "names no interpreter on its #! line";
    if (p_Interpreter[0] != '/') {
        return named + "names the interpreter '" + p_Interpreter +
               "', which is not an absolute path (it would be taken from the folder the run "
               "started in)";
    }
    if (CodeFileNamesADescriptor(p_Interpreter)) {
        return named + "names the interpreter '" + p_Interpreter +
               "', a descriptor of the process that runs it, not a file that can be judged";
    }
    if (p_Depth + 1 > c_maxInterpreters) {
        return named + "has interpreters nested more than " + std::to_string(c_maxInterpreters) +
               " deep, which the system does not run";
    }
    CodeFileC judged;
    if (!judged.open(p_Interpreter, p_Depth + 1, p_Judged)) {
        return "interpreter '" + p_Interpreter + "' of " + named +
               "is refused: " + judged.Problem();
    }
    return "";
}

// A file opened by path for an ELF file is a code file too; one that is
// missing fails that load, unless someone else could put it there first.
std::string CodeFileC::loadedProblem(const CodeFileLoadedT& p_File, int p_Depth,
                                     JudgedT& p_Judged) const {
    if (CodeFileNamesADescriptor(p_File.m_Path)) {
        return "it names a descriptor of the process that loads it, not a file that can be judged";
    }
    CodeFileC judged;
    if (judged.open(p_File.m_Path, p_Depth, p_Judged)) return "";
    return judged.Missing() ? CodeFileMissingProblem(p_File.m_Path) : judged.Problem();
}

std::string CodeFileC::DescriptorPath() const { return "/proc/self/fd/" + std::to_string(m_file); }
