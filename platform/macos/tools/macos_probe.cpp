// macos_probe: runs the macOS variants over the fake layer with the answers
// given as options, and prints what they made.
//   --gestalt SEL=VALUE[,SEL=VALUE...]   selectors left out fail
//   --uname SYSNAME,MACHINE | --uname none
//   --arch NAME | --arch none            the local CPU type's name
//   --mount FROM,ON,TYPE[,blk]           repeatable; blk: FROM is a block device
//   --env NAME=VALUE                     repeatable; the process environment
// Prints "os: ", "cim: ", "release: ", "architecture: ", one "mount: FROM ON
// TYPE FLAGS" line per file system and one "env: ENTRY" line per block entry.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/osilib/OSFileSystemCollectionC.h"
#include "common/osilib/OSInfoC.h"
#include "common/osilib/OsiMacOS.h"
#include "common/string/api/Sys8C.h"
#include "envlib/env_EnvironmentC.h"
#include "envlib/env_MacArchitecture.h"
#include "platform/macos/fake/mac_FakePlatformC.h"
#include "sxklib/SXContextC.h"
#include "sxklib/sxk_MacEnvironment.h"
#include "sxklib/sxk_VariableListC.h"

namespace {

// Any number would do: --arch stores it both as the local CPU type and as the key of the name, and
// only the match between the two counts.
const int c_nProbeCpuType = 7;

// Returns the exit status so that main can pass it straight on. The text goes to stderr, apart
// from the results on stdout.
int usage() {
    std::fprintf(stderr,
                 "usage: macos_probe [--gestalt SEL=VALUE,...] [--uname SYSNAME,MACHINE|none] [--arch NAME|none]"
                 " [--mount FROM,ON,TYPE[,blk]]... [--env NAME=VALUE]...\n");
    return 2;
}

// Starts with one empty part, so the result has at least one element, and empty fields are kept:
// "a,,b" gives "a", "" and "b". There is no escape, so a field cannot contain a comma.
std::vector<std::string> split(const std::string& p_sText) {
    std::vector<std::string> parts(1);
    for (char c : p_sText) {
        if (c == ',') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// The bytes belong to the local converter, so they are copied into a std::string before it goes
// away. A null pointer is turned into "" because std::string must not be built from one.
std::string text(const StringC& p_sValue) {
    const Sys8C bytes(p_sValue);
    const char* value = bytes;
    return value != nullptr ? value : "";
}

bool gestalt(mac_FakePlatformC& p_oPlatform, const std::string& p_sAnswers) {
    for (const std::string& answer : split(p_sAnswers)) {
        const size_t equals = answer.find('=');
        // Requires a selector of exactly four characters; a missing '=' gives npos and fails as
        // well. This keeps the four reads of mac_SelectorOf in bounds and puts the value at offset
        // 5.
        if (equals != 4) return false;
        char* end = nullptr;
        // Base 0 accepts decimal and 0x forms, as in sysv=0x1049, but also reads a leading 0 as
        // octal: 010 is 8.
        const long value = std::strtol(answer.c_str() + 5, &end, 0);
        // The first test refuses an empty value, the second one with trailing characters such as
        // "10x".
        if (end == answer.c_str() + 5 || *end != '\0') return false;
        p_oPlatform.m_oGestalt[mac_SelectorOf(answer.c_str())] = value;
    }
    return true;
}

// Reads the arguments as pairs of option and value, hence the step of 2. Settings go into the fake
// as they are read, so after a false return it may be half filled and is not to be used.
bool options(mac_FakePlatformC& p_oPlatform, int argc, char** argv, std::vector<std::string>& p_oEnv) {
    for (int i = 1; i < argc; i += 2) {
        // An option at the end without its value.
        if (i + 1 >= argc) return false;
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--gestalt") {
            if (!gestalt(p_oPlatform, value)) return false;
        } else if (option == "--uname") {
            const std::vector<std::string> parts = split(value);
            if (value == "none") {
                p_oPlatform.m_bUnameWorks = false;
            } else if (parts.size() == 2) {
                p_oPlatform.m_sSysName = parts[0];
                p_oPlatform.m_sMachine = parts[1];
            } else {
                return false;
            }
        } else if (option == "--arch") {
            // With "none" no name is registered and the local record is reported as absent, which
            // leaves the machine from --uname as the architecture.
            p_oPlatform.m_bHasLocalArch = value != "none";
            p_oPlatform.m_nLocalCpuType = c_nProbeCpuType;
            if (value != "none") p_oPlatform.m_oArchNames[c_nProbeCpuType] = value;
        } else if (option == "--mount") {
            const std::vector<std::string> parts = split(value);
            // Three fields, or four when the last is exactly "blk"; another word there is an error
            // and not ignored.
            if (parts.size() < 3 || parts.size() > 4 || (parts.size() == 4 && parts[3] != "blk")) return false;
            p_oPlatform.m_oMounts.push_back({parts[0], parts[1], parts[2]});
            // The set holds the mounted-from name, since that is the path tested for being a block
            // device.
            if (parts.size() == 4) p_oPlatform.m_oBlockDevices.insert(parts[0]);
        } else if (option == "--env") {
            if (value.find('=') == std::string::npos) return false;
            p_oEnv.push_back(value);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    mac_FakePlatformC platform;
    std::vector<std::string> env;
    if (!options(platform, argc, argv, env)) {
        return usage();
    }
    // Handed over once, after all options are read, and also when no --env was given.
    platform.SetEnviron(env);

    OSInfoC info;
    OsiMacDescribe(platform, info);
    std::printf("os: %s\n", text(info.getOSString()).c_str());
    std::printf("cim: %d\n", info.getCIMOSType());
    std::printf("release: %s\n", text(info.getOSRelease()).c_str());
    std::printf("architecture: %s\n", text(env_MacArchitecture(platform)).c_str());

    OSFileSystemCollectionC mounts;
    OsiMacPopulate(platform, mounts);
    for (size_t i = 0; i < mounts.size(); ++i) {
        const OSFileSystemC& fs = *mounts[i];
        // The temporary strings live until the end of the whole printf statement, so their c_str
        // pointers stay valid during the call.
        std::printf("mount: %s %s %s %lu\n", text(fs.getSpecial()).c_str(), text(fs.getMountPoint()).c_str(),
                    text(fs.getFSType()).c_str(), fs.getFlags());
    }

    static env_EnvironmentC s_env;
    SXContextC::Current().SetEnv(s_env);
    // Nothing is added, so no list entry can replace or extend what --env supplied.
    const sxk_VariableListC list;
    char** block = sxk_MacNewEnvironment(list, platform);
    for (char** p = block; p != nullptr && *p != nullptr; ++p) {
        std::printf("env: %s\n", *p);
    }
    // The printed pointers lead into the block, so it is freed only after the loop.
    sxk_VariableListC::FreeArray(block);
    return 0;
}
