// A throw-away store folder for the package cache fuzz targets, made once
// per process and emptied before each input.
#pragma once

#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/sem.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/semlib/UNIXSimpleSemaphoreC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_Text.h"

namespace lodfuzz {

inline const std::string& storeRoot();

// The store's semaphore set and folder go when the process ends.
inline void removeAtExit() {
    const std::string root = storeRoot();
    lod_PkgCacheC probe(lod_Text(root + "/store"), nullptr, nullptr, lod_Text("Public"));
    const int id = semget(UNIXSimpleSemaphoreC::KeyOf(probe.SemaphoreName()), 0, 0);
    if (id >= 0) semctl(id, 0, IPC_RMID);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

inline const std::string& storeRoot() {
    static const std::string s_Root = [] {
        char name[] = "/tmp/lod_fuzz_XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made != nullptr ? made : "/tmp/lod_fuzz_failed");
    }();
    // Registered after the text is made, so that it runs before the text goes.
    static const bool s_Registered = atexit(&removeAtExit) == 0;
    (void)s_Registered;
    return s_Root;
}

// The store directory, emptied.
inline std::string freshStore() {
    const std::string store = storeRoot() + "/store";
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    std::filesystem::create_directories(store, ec);
    return store;
}

inline void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void check(bool ok) {
    if (!ok) abort();
}

}  // namespace lodfuzz
