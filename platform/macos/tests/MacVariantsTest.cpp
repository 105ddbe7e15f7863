// The macOS variants over the fake layer: the release through Gestalt and
// the system record, the mounted file systems, the architecture and the
// environment block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/osilib/OSFileSystemCollectionC.h"
#include "common/osilib/OSInfoC.h"
#include "common/osilib/OsiMacOS.h"
#include "common/testsupport/StringText.h"
#include "envlib/env_MacArchitecture.h"
#include "envlib/tests/EnvTestSupport.h"
#include "platform/macos/fake/mac_FakePlatformC.h"
#include "sxklib/sxk_MacEnvironment.h"
#include "sxklib/sxk_VariableC.h"
#include "sxklib/sxk_VariableListC.h"

using testsupport::str;

namespace {

// Each case loads a fresh fake with only the listed selectors. The rows pin the order of
// preference: sys1, sys2 and sys3 count only when all three answer, otherwise sysv decides, and
// without sysv the call returns false.
TEST(MacRelease, FromGestalt) {
    // The sysv rows fix the decoding: the two upper nibbles make the major number as tens and
    // ones, then one nibble each for minor and patch. So 0x1049 gives 1*10+0, 4, 9, or 10.4.9, and
    // 0x1AFC gives 1*10+10, 15, 12, or 20.15.12.
    struct CaseT {
        const char* m_sName;
        std::vector<std::pair<const char*, long>> m_oAnswers;
        bool m_bResult;
        const char* m_sRelease;
    } cases[] = {
        {"sys1 to sys3", {{"sys1", 10}, {"sys2", 13}, {"sys3", 6}}, true, "10.13.6"},
        {"sys1 to sys3 win over sysv", {{"sys1", 11}, {"sys2", 2}, {"sys3", 3}, {"sysv", 0x1068}}, true, "11.2.3"},
        {"sysv only", {{"sysv", 0x1068}}, true, "10.6.8"},
        {"sysv 0x1049", {{"sysv", 0x1049}}, true, "10.4.9"},
        {"sys2 failing falls back", {{"sys1", 10}, {"sys3", 5}, {"sysv", 0x1095}}, true, "10.9.5"},
        {"nibbles above 9 by the formula", {{"sysv", 0x1AFC}}, true, "20.15.12"},
        {"nothing answers", {}, false, "kept"},
        {"sys1 to sys3 partly, no sysv", {{"sys1", 10}, {"sys2", 13}}, false, "kept"},
    };
    for (const CaseT& c : cases) {
        mac_FakePlatformC platform;
        for (const auto& answer : c.m_oAnswers) {
            // mac_SelectorOf is used because the name is a plain pointer here; mac_Selector
            // accepts only a five-byte array such as a literal.
            platform.m_oGestalt[mac_SelectorOf(answer.first)] = answer.second;
        }
        // The preset text shows whether a failing call leaves its output alone: the false cases
        // expect "kept" back.
        StringC release("kept", StringC::CC_ASCII);
        EXPECT_EQ(OsiMacRelease(platform, release), c.m_bResult) << c.m_sName;
        EXPECT_EQ(str(release), c.m_sRelease) << c.m_sName;
    }
}

// Gestalt and uname are made to fail separately, to show that each feeds its own field: the
// release comes from the first, the system name from the second, and the type is 2 in every row.
TEST(MacRelease, TheSystemRecord) {
    struct CaseT {
        const char* m_sName;
        bool m_bGestalt;
        bool m_bUname;
        const char* m_sOS;
        const char* m_sRelease;
    } cases[] = {
        {"everything answers", true, true, "Darwin", "10.13.6"},
        {"no Gestalt: empty release, still type 2", false, true, "Darwin", ""},
        {"uname failing", true, false, "UNKNOWN", "10.13.6"},
    };
    for (const CaseT& c : cases) {
        mac_FakePlatformC platform;
        if (c.m_bGestalt) {
            // The array parameter of mac_Selector makes a literal of a different length than four
            // characters a compile error.
            platform.m_oGestalt[mac_Selector("sys1")] = 10;
            platform.m_oGestalt[mac_Selector("sys2")] = 13;
            platform.m_oGestalt[mac_Selector("sys3")] = 6;
        }
        platform.m_bUnameWorks = c.m_bUname;
        OSInfoC info;  // on Linux it starts with this machine's release
        OsiMacDescribe(platform, info);
        EXPECT_EQ(str(info.getOSString()), c.m_sOS) << c.m_sName;
        EXPECT_EQ(info.getCIMOSType(), 2) << c.m_sName;
        // In the row without Gestalt the empty string matters: it shows that a release already in
        // the record is replaced and does not linger.
        EXPECT_EQ(str(info.getOSRelease()), c.m_sRelease) << c.m_sName;
        EXPECT_EQ(str(info.getOSDistributorId()), "") << c.m_sName;
        EXPECT_EQ(str(info.getOSDescription()), "") << c.m_sName;
    }
}

// One expected file system. The flags in the rows add up from 1 for a block device, 4 for the
// types cd9660 and UDF, 2 for a network source and 8 for PROC, so /dev/disk2 with cd9660 expects 1
// + 4 = 5.
struct MountRowT {
    std::string m_sFrom;
    std::string m_sOn;
    std::string m_sType;
    unsigned long m_nFlags;
    uint64_t m_nDevice;
};

// The rows probe the edges of the network test: "server:/export" and "//guest@srv/share" count,
// while ":/x" with no host and "host:name with blanks/ok" with no slash right after the colon
// expect 0. The input is in no sorted order, so comparing by index also proves that the system's
// order is kept.
TEST(MacMounts, FlagsDevicesAndOrder) {
    mac_FakePlatformC platform;
    platform.m_oMounts = {
        {"/dev/disk2", "/Volumes/CD", "cd9660"},      {"/dev/disk1s1", "/", "apfs"},
        {"/dev/fake", "/Volumes/Img", "apfs"},        {"server:/export", "/net/export", "nfs"},
        {"//guest@srv/share", "/Volumes/share", "smbfs"}, {":/x", "/odd", "nfs"},
        {"proc", "/proc", "PROC"},                    {"map auto_home", "/home", "autofs"},
        {"devfs", "/dev", "devfs"},                   {"/dev/disk3", "/Volumes/DVD", "UDF"},
        {"host:name with blanks/ok", "/mnt/odd name", "nfs"},
    };
    // /dev/fake is left out on purpose: a name under /dev is not enough, and its row expects flags
    // 0.
    platform.m_oBlockDevices = {"/dev/disk2", "/dev/disk1s1", "/dev/disk3"};
    // Keyed by mount point, not by the mounted device. Mounts without an entry here expect device
    // 0 and still appear in the list.
    platform.m_oDevices = {{"/Volumes/CD", 17}, {"/", 1}, {"/net/export", 44}};
    const std::vector<MountRowT> expected = {
        {"/dev/disk2", "/Volumes/CD", "cd9660", 5, 17},
        {"/dev/disk1s1", "/", "apfs", 1, 1},
        {"/dev/fake", "/Volumes/Img", "apfs", 0, 0},
        {"server:/export", "/net/export", "nfs", 2, 44},
        {"//guest@srv/share", "/Volumes/share", "smbfs", 2, 0},
        {":/x", "/odd", "nfs", 0, 0},
        {"proc", "/proc", "PROC", 8, 0},
        {"map auto_home", "/home", "autofs", 0, 0},
        {"devfs", "/dev", "devfs", 0, 0},
        {"/dev/disk3", "/Volumes/DVD", "UDF", 5, 0},
        {"host:name with blanks/ok", "/mnt/odd name", "nfs", 0, 0},
    };
    OSFileSystemCollectionC list;
    EXPECT_EQ(OsiMacPopulate(platform, list), 0u);
    // A fatal check, because the loop below indexes list up to the expected size.
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const OSFileSystemC& fs = *list[i];
        EXPECT_EQ(str(fs.getSpecial()), expected[i].m_sFrom) << i;
        EXPECT_EQ(str(fs.getMountPoint()), expected[i].m_sOn) << i;
        EXPECT_EQ(str(fs.getFSType()), expected[i].m_sType) << i;
        EXPECT_EQ(fs.getFlags(), expected[i].m_nFlags) << expected[i].m_sFrom;
        EXPECT_EQ(static_cast<uint64_t>(fs.getDevice()), expected[i].m_nDevice) << expected[i].m_sFrom;
    }
    // No entry: the collection is emptied.
    platform.m_oMounts.clear();
    EXPECT_EQ(OsiMacPopulate(platform, list), 0u);
    EXPECT_EQ(list.size(), 0u);
}

// The rows break the lookup one link at a time: first the local record, then the name for its
// type, then uname as well. With both lookups needed for the name, either one missing falls back
// to the machine, and an empty string is left when that fails too.
TEST(MacArchitecture, NameOfTheLocalTypeElseTheMachine) {
    struct CaseT {
        const char* m_sName;
        bool m_bLocal;
        int m_nType;
        bool m_bNamed;
        bool m_bUname;
        const char* m_sArchitecture;
    } cases[] = {
        {"named local type", true, 7, true, true, "x86_64h"},
        {"no local record", false, 7, true, true, "x86_64"},
        {"no name for the type", true, 99, false, true, "x86_64"},
        {"nothing answers", false, 7, false, false, ""},
    };
    for (const CaseT& c : cases) {
        mac_FakePlatformC platform;
        platform.m_bHasLocalArch = c.m_bLocal;
        platform.m_nLocalCpuType = c.m_nType;
        // The name is registered even in the row without a local record, so that row falls back
        // for the missing record alone.
        if (c.m_bNamed) platform.m_oArchNames[c.m_nType] = "x86_64h";
        platform.m_bUnameWorks = c.m_bUname;
        EXPECT_EQ(str(env_MacArchitecture(platform)), c.m_sArchitecture) << c.m_sName;
    }
}

typedef std::vector<std::string> StringsT;

// Takes ownership of the block: the strings are copied out before the array is freed, so the
// result can be compared afterwards. A null array gives an empty result.
StringsT takeArray(char** p_asArray) {
    StringsT out;
    for (char** p = p_asArray; p != nullptr && *p != nullptr; ++p) out.push_back(*p);
    sxk_VariableListC::FreeArray(p_asArray);
    return out;
}

// C linkage ties this name to the C library's variable even though the declaration stands inside
// an unnamed namespace.
extern "C" char** environ;

// The Linux builder over the same entries: environ pointed at them for the call.
StringsT linuxBlock(const sxk_VariableListC& p_oList, StringsT p_oEntries) {
    // The pointers lead into the by-value parameter, which gives writable strings that live until
    // this function returns. They must be taken only once no entry moves any more.
    std::vector<char*> pointers;
    for (std::string& e : p_oEntries) pointers.push_back(&e[0]);
    pointers.push_back(nullptr);
    char** saved = environ;
    environ = pointers.data();
    char** block = p_oList.NewEnvironment();
    // Restored before returning, since environ would otherwise point into a local vector that is
    // about to be destroyed.
    environ = saved;
    return takeArray(block);
}

// Merges three sources and checks the result twice, against the Linux builder and against a
// literal list. The literal matters because two builders sharing a mistake would still agree with
// each other.
TEST(MacEnvironment, SameBlockAsLinuxOverTheLayersArray) {
    envtest::ContextChainT chain(0);
    SXContextC::Current().GetEnv().SetIfNotFixed(testsupport::s("CTX_ONLY"), testsupport::s("ctx"));
    sxk_VariableListC list;
    // The last two arguments decide the outcome: the third puts the variable into the block at
    // all, so NOTENV is missing from the result, and the fourth lets it replace an existing entry,
    // so PATH changes and HOME does not. A null value comes out as "EMPTY=".
    list.Add(new sxk_VariableC("PATH", "/list/bin", true, true));  // overrides
    list.Add(new sxk_VariableC("HOME", "/list/home", true, false));  // does not
    list.Add(new sxk_VariableC("NEW", "added", true, false));
    list.Add(new sxk_VariableC("EMPTY", nullptr, true, false));
    list.Add(new sxk_VariableC("NOTENV", "x", false, false));
    // Deliberately out of order, so that the sorted block expected below cannot come from plain
    // copying.
    const StringsT entries{"ZED=last", "PATH=/usr/bin", "HOME=/Users/ann", "ALPHA=1", "DYLD_X=kept"};
    mac_FakePlatformC platform;
    platform.SetEnviron(entries);
    const StringsT mac = takeArray(sxk_MacNewEnvironment(list, platform));
    EXPECT_EQ(mac, linuxBlock(list, entries));
    EXPECT_EQ(mac, (StringsT{"ALPHA=1", "CTX_ONLY=ctx", "DYLD_X=kept", "EMPTY=", "HOME=/Users/ann", "NEW=added",
                             "PATH=/list/bin", "ZED=last"}));
    // The layer's array is read, never sorted in place.
    char** array = platform.GetEnviron();
    EXPECT_STREQ(array[0], "ZED=last");
    EXPECT_STREQ(array[4], "DYLD_X=kept");

    // setenv may move the array: the next call reads the new one.
    platform.SetEnviron({"ONLY=new"});
    // HOME now takes the list's value: its entry does not override, but the new array has no HOME
    // to protect. PATH is added in the same way.
    EXPECT_EQ(takeArray(sxk_MacNewEnvironment(list, platform)),
              (StringsT{"CTX_ONLY=ctx", "EMPTY=", "HOME=/list/home", "NEW=added", "ONLY=new", "PATH=/list/bin"}));
}

}  // namespace
