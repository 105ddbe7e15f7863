// What the upload benchmarks share: one 512 MB file and 1,000 files of 2 KB
// in a folder, with curl's "{f1,f2,...}" list of the small ones, and a
// child program run to its end with its peak RSS.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace uploadbench {

struct FilesT {
    std::string big;
    std::vector<std::string> small;
    std::string curlList;
};

// Writes the files under p_Dir (the big one made of a 1 MB pattern block).
inline FilesT makeFiles(const std::string& p_Dir) {
    FilesT t;
    t.big = p_Dir + "/big.bin";
    {
        std::ofstream out(t.big, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
        for (int i = 0; i < 512; ++i) out << block;
    }
    const std::string dir = p_Dir + "/small";
    mkdir(dir.c_str(), 0755);
    t.curlList = "{";
    for (int i = 0; i < 1000; ++i) {
        const std::string f = dir + "/f" + std::to_string(i) + ".xml";
        std::ofstream(f) << std::string(2048, 'x');
        t.small.push_back(f);
        t.curlList += (i ? "," : "") + f;
    }
    t.curlList += "}";
    return t;
}

// Runs argv (standard output to /dev/null, standard input from p_Input when
// given), waits, and returns its exit status; peak RSS in KB into rss.
inline int run(const std::vector<std::string>& argv, long* rss, const std::string& p_Input = std::string()) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!p_Input.empty() && freopen(p_Input.c_str(), "r", stdin) == nullptr) _exit(126);
        std::vector<char*> a;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execvp(a[0], a.data());
        _exit(127);
    }
    int status = 0;
    rusage ru = {};
    wait4(pid, &status, 0, &ru);
    *rss = ru.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace uploadbench
