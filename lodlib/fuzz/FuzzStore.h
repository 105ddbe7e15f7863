// A throw-away store folder for the package cache fuzz targets, made once
// per process and emptied before each input.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace lodfuzz {

inline const std::string& storeRoot() {
    static const std::string s_Root = [] {
        char name[] = "/tmp/lod_fuzz_XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made != nullptr ? made : "/tmp/lod_fuzz_failed");
    }();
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
