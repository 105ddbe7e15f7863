#include "common/file/CodeFileC.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    return true;
}

std::string CodeFileC::DescriptorPath() const { return "/proc/self/fd/" + std::to_string(m_file); }
