#pragma once
// libexpat run as a reference parser through its public interface, with the
// same event lines as ParseTestSupport. This header names no expat type, so
// that one translation unit can use both parsers.

#include <string>
#include <vector>

namespace xmlparsetest {

struct OracleResult {
    std::vector<std::string> events;
    bool ok = false;
    int code = 0;
    int line = 0;
    int column = 0;
    long byteIndex = 0;
};

// Parses doc whole with libexpat; with ns, namespace processing with the
// separator "|".
OracleResult expatParse(const std::string& doc, bool ns);

}  // namespace xmlparsetest
