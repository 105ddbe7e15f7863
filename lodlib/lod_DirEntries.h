// The entries of one directory, sorted by name, chosen by their status as
// lstat gives it (links are seen as links, never followed).
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

// The names (not "." and "..") of dir's entries for which keep(name,
// status) holds; none when dir cannot be listed.
template <class KeepT>
std::vector<std::string> lod_Entries(const std::string& dir, KeepT keep) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (const dirent* entry = readdir(d)) {
        struct stat st;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (lstat((dir + "/" + name).c_str(), &st) == 0 && keep(name, st)) names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}
