#include "common/file/FileFailure.h"

#include <cstring>

std::string FileFailureT::Words() const {
    if (!m_Problem.empty() || m_Errno == 0) return m_Problem;
    return std::strerror(m_Errno);
}
