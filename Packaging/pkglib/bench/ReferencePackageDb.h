// The package database built the shortest way, as the yardstick of
// PackageDbC's dpkg build: one dpkg-query listing of the installed
// packages, each package's .list file read whole, every listed path added
// with cdb_make_add, then cdb_make_finish, fsync and rename. With folders
// resolved, a path whose folder's realpath differs is added once more
// under that path, and a path that another package diverts is added under
// its diversion's target (the admin directory's diversions file), which
// makes the same file as PackageDbC's. Only the C library, tinycdb and
// UTF8-CPP: none of the package library's classes.
#pragma once

#include <cdb.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utf8.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>

extern char** environ;

namespace pkgref {

// The standard output of dpkg-query with args; false when it cannot run
// or fails.
inline bool dpkgQuery(const char* const* args, std::string& out) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/usr/bin/dpkg-query", &actions, nullptr,
                                    const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    char chunk[65536];
    for (ssize_t got; spawned == 0 && (got = read(pipeFds[0], chunk, sizeof chunk)) != 0;) {
        if (got > 0) out.append(chunk, static_cast<size_t>(got));
        else if (errno != EINTR) break;
    }
    close(pipeFds[0]);
    int status = -1;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

inline bool readFile(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes.clear();
    char chunk[65536];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(got));
    close(fd);
    return got == 0;
}

// A listed path's key: its bytes when they are UTF-8, else read as
// ISO-8859-1 and written as UTF-8.
inline void keyOf(const char* line, size_t length, std::string& key) {
    key.assign(line, length);
    if (utf8::is_valid(line, line + length)) return;
    key.clear();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            key += static_cast<char>(c);
        } else {
            key += static_cast<char>(0xC0 | (c >> 6));
            key += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

inline void addText(std::string& record, const char* bytes, size_t length) {
    const uint16_t n = static_cast<uint16_t>(length);
    record.append(reinterpret_cast<const char*>(&n), sizeof n);
    record.append(bytes, length);
}

class BuilderC {
public:
    explicit BuilderC(bool resolveFolders = true) : m_ResolveFolders(resolveFolders) {}

    // The key under its folder's real path, or "" when that is the same.
    const std::string& resolved(const std::string& key) {
        m_Resolved.clear();
        const size_t slash = key.rfind('/');
        if (key.empty() || key[0] != '/' || slash == 0 || slash == std::string::npos) return m_Resolved;
        const std::string folder = key.substr(0, slash);
        auto known = m_Real.find(folder);
        if (known == m_Real.end()) {
            char* real = realpath(folder.c_str(), nullptr);
            known = m_Real.emplace(folder, real != nullptr ? real : "").first;
            free(real);
        }
        if (known->second.empty() || known->second == folder) return m_Resolved;
        m_Resolved = (known->second == "/" ? std::string() : known->second) + key.substr(slash);
        return m_Resolved;
    }

    // The diversions (path: target, diverting package) of the admin folder.
    void readDiversions(const std::string& admin) {
        std::string text;
        if (!m_ResolveFolders || !readFile(admin + "/diversions", text)) return;
        std::string lines[3];
        size_t n = 0;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines[n++] = text.substr(start, end - start);
            start = end + 1;
            if (n == 3) {
                m_Diverted.emplace(lines[0], std::make_pair(lines[1], lines[2]));
                n = 0;
            }
        }
    }

    bool addList(cdb_make& maker, const std::string& list, const std::string& record,
                 const std::string& package = std::string()) {
        std::string key;
        for (size_t start = 0; start < list.size();) {
            size_t end = list.find('\n', start);
            if (end == std::string::npos) end = list.size();
            if (end > start && list[start] == '/') {
                keyOf(list.data() + start, end - start, key);
                const auto diverted = m_Diverted.find(key);
                if (diverted != m_Diverted.end() && diverted->second.second != package) key = diverted->second.first;
                if (cdb_make_add(&maker, key.data(), static_cast<unsigned>(key.size()), record.data(),
                                 static_cast<unsigned>(record.size())) != 0) {
                    return false;
                }
                const std::string& other = m_ResolveFolders ? resolved(key) : m_Resolved;
                if (!other.empty() && cdb_make_add(&maker, other.data(), static_cast<unsigned>(other.size()),
                                                   record.data(), static_cast<unsigned>(record.size())) != 0) {
                    return false;
                }
            }
            start = end + 1;
        }
        return true;
    }

    // Builds database from the packages dpkg-query lists (DPKG_ADMINDIR
    // honoured); false on any failure.
    bool build(const std::string& database) {
        const char* admin = getenv("DPKG_ADMINDIR");
        const std::string folder = admin != nullptr && *admin != '\0' ? admin : "/var/lib/dpkg";
        const std::string info = folder + "/info/";
        readDiversions(folder);
        const char* const args[] = {"dpkg-query", "-f",
                                    "${db:Status-Abbrev}\x1f${binary:Package}\x1f${Version}\\n", "-W",
                                    nullptr};
        std::string listing;
        if (!dpkgQuery(args, listing)) return false;
        std::string temporary = database + ".XXXXXX";
        const int fd = mkostemp(&temporary[0], O_CLOEXEC);
        if (fd < 0) return false;
        cdb_make maker;
        bool ok = cdb_make_start(&maker, fd) == 0;
        std::string list;
        std::string record;
        for (size_t start = 0; ok && start < listing.size();) {
            size_t end = listing.find('\n', start);
            if (end == std::string::npos) end = listing.size();
            const std::string line = listing.substr(start, end - start);
            start = end + 1;
            const size_t a = line.find('\x1f');
            const size_t b = a == std::string::npos ? a : line.find('\x1f', a + 1);
            if (b == std::string::npos || a < 2 || (line[0] != 'i' && line[0] != 'h') || line[1] != 'i') continue;
            const std::string name = line.substr(a + 1, b - a - 1);
            record.clear();
            addText(record, "DPKG", 4);
            addText(record, name.data(), name.size());
            addText(record, line.data() + b + 1, line.size() - b - 1);
            const size_t colon = name.find(':');
            if (readFile(info + name + ".list", list) ||
                (colon != std::string::npos && readFile(info + name.substr(0, colon) + ".list", list))) {
                ok = addList(maker, list, record, name.substr(0, colon));
            }
        }
        ok = cdb_make_finish(&maker) == 0 && ok;
        ok = fsync(fd) == 0 && ok;
        ok = close(fd) == 0 && ok;
        ok = ok && rename(temporary.c_str(), database.c_str()) == 0;
        if (!ok) unlink(temporary.c_str());
        return ok;
    }

private:
    bool m_ResolveFolders;
    std::unordered_map<std::string, std::string> m_Real;
    std::unordered_map<std::string, std::pair<std::string, std::string>> m_Diverted;
    std::string m_Resolved;
};

}  // namespace pkgref
