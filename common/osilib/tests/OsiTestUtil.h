// Helpers of the system-information tests.
#pragma once

#include <sys/stat.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/osilib/OsiReleaseParse.h"

namespace ositest {

using filetest::s;
using filetest::str;

struct FactsT {
    std::string m_id;
    std::string m_description;
    std::string m_release;
    bool operator==(const FactsT& o) const {
        return m_id == o.m_id && m_description == o.m_description && m_release == o.m_release;
    }
};

inline FactsT facts(const OsiDistributionT& d) {
    return {str(d.m_distributorId), str(d.m_description), str(d.m_release)};
}

inline std::ostream& operator<<(std::ostream& out, const FactsT& f) {
    return out << "{" << f.m_id << " | " << f.m_description << " | " << f.m_release << "}";
}

// An executable shell script at path printing output and ending with code.
inline bool fakeProgram(const std::string& path, const std::string& output, int code) {
    std::string script = "#!/bin/sh\ncat <<'END_OF_OUTPUT'\n" + output + "END_OF_OUTPUT\nexit " +
                         std::to_string(code) + "\n";
    return cmntest::writeFile(path, script) && chmod(path.c_str(), 0755) == 0;
}

}  // namespace ositest
