// Index files in a temporary directory, and reading them back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "weblib/WebAppC.h"
#include "weblib/WebHdrC.h"
#include "weblib/WebLineC.h"

namespace webtest {

class TempDirC {
  public:
    TempDirC() {
        char templ[] = "/tmp/weblibXXXXXX";
        m_path = mkdtemp(templ);
    }
    ~TempDirC() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& path() const { return m_path; }
    // Writes name under the directory (made as needed) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string full = m_path + "/" + name;
        std::system(("mkdir -p \"$(dirname '" + full + "')\"").c_str());
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }

  private:
    std::string m_path;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The regenerated lines of a list, one per line.
inline std::string linesOf(WebLineC* first) {
    std::string out;
    for (WebLineC* l = first; l != nullptr; l = l->Next()) {
        l->Calculate();
        out += (l->Line() != nullptr ? l->Line() : "") + std::string("\n");
    }
    return out;
}

}  // namespace webtest
