// What another user may have put at a name a program is about to write:
// a link to a file of the program's user, a pipe with no reader, a link to
// /dev/null. Each row plants its kind at p_Name (p_Decoy is the file the
// link leads to) and returns what symlink or mkfifo returned.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testsupport {

struct PlantedNameT {
    const char* m_what;
    int (*m_plant)(const std::string& p_Name, const std::string& p_Decoy);
};

inline const PlantedNameT (&plantedNames())[3] {
    static const PlantedNameT s_rows[3] = {
        {"a link to another file",
         [](const std::string& p_Name, const std::string& p_Decoy) { return symlink(p_Decoy.c_str(), p_Name.c_str()); }},
        {"a FIFO", [](const std::string& p_Name, const std::string&) { return mkfifo(p_Name.c_str(), 0666); }},
        {"a link to /dev/null",
         [](const std::string& p_Name, const std::string&) { return symlink("/dev/null", p_Name.c_str()); }},
    };
    return s_rows;
}

}  // namespace testsupport
