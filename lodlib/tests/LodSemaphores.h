// Test cleanup: the map semaphores of every folder below a root, so that
// the System V sets of the test runs do not pile up in the system.
#pragma once

#include <sys/ipc.h>
#include <sys/sem.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/semlib/UNIXSimpleSemaphoreC.h"

namespace lodtest {

inline void removeSemaphoreOf(const std::string& store) {
    std::string name = store + "/dir2pkg.xml";
    for (char& c : name) {
        if (c == '/') c = '\\';
    }
    const int id = semget(UNIXSimpleSemaphoreC::KeyOf(StringC(name.c_str(), StringC::CC_UTF8)), 0, 0);
    if (id >= 0) semctl(id, 0, IPC_RMID);
}

inline void removeSemaphoresBelow(const std::string& root) {
    std::error_code ec;
    std::vector<std::string> dirs = {root};
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) dirs.push_back(it->path().string());
    }
    for (const std::string& dir : dirs) removeSemaphoreOf(dir);
}

}  // namespace lodtest
