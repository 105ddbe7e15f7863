// Finding the distribution facts of the running system.
#pragma once

#include <string>
#include <vector>

#include "common/osilib/OsiReleaseParse.h"

// Where the facts are looked for; the defaults are the system's own.
struct OsiSourcesT {
    std::string m_oracleRelease = "/etc/oracle-release";
    std::string m_osRelease = "/etc/os-release";
    std::string m_lsbRelease = "/usr/bin/lsb_release";
    std::vector<std::string> m_releaseFiles = {"/etc/oracle-release", "/etc/redhat-release",
                                               "/etc/SuSE-release", "/etc/fedora-release"};
};

// /etc/oracle-release, else /etc/os-release; then the output of
// "lsb_release -idr"; then, for what is still empty, the release files.
// Nothing is reported: a source that is missing or fails is passed over.
void OsiFindDistribution(const OsiSourcesT& sources, OsiDistributionT& facts);

// The first of files that exists, can be read and has a first line fills
// the values that are still empty; false when there was none.
BooleanT readLSBRelease(const std::vector<std::string>& files, OsiDistributionT& facts);

// The text of a small file read as UTF-8 (at most 64 KiB); false when it
// cannot be opened or read.
BooleanT OsiReadTextFile(const std::string& path, StringC& text);

// Runs program with args (no shell), input and error from and to the null
// device, and gives what it printed when it ended with exit code 0.
BooleanT OsiRunCommand(const std::string& program, const std::vector<std::string>& args,
                       StringC& output);
