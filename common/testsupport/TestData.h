// The folder of a test binary's data files: AGENT_TEST_DATA when it is set
// (CTest sets it), else the binary's own tests/data folder, which the build
// writes into one generated source of the binary (cmake/TestDataDir.cpp.in),
// so the binary finds its files when run by hand from any folder.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

extern const char c_TestDataDir[];

inline std::string testDataDir() {
    const char* set = std::getenv("AGENT_TEST_DATA");
    return set != nullptr && *set != '\0' ? set : c_TestDataDir;
}

}  // namespace testsupport
