// The file scan's include and exclude rules, the Unix paths, extensions,
// executables and permission masks, each read from a fresh environment.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/file/FileInfoC.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/TrkUnixTrackSoftwareC.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

using trktest::bytes;
using trktest::u8;

namespace {

constexpr TrkResultE TRACK = JexSXTTrackerI::TRK_TRACK;
constexpr TrkResultE IGNORE = JexSXTTrackerI::TRK_IGNORE;
constexpr TrkResultE NONE = JexSXTTrackerI::TRK_NO_RESULT;

struct SettingT {
    const char* m_Name;
    const char* m_Value;
};

class SoftwareRulesTest : public ::testing::Test {
protected:
    void set(const std::vector<SettingT>& settings) {
        TrkPreferencesC prefs;
        for (const SettingT& s : settings) trktest::setText(prefs, s.m_Name, s.m_Value);
    }
    static FileInfoC info(long perms) {
        FileInfoC i;
        i.setMode(FILEINFO_MODEFILE);
        i.setPerms(perms);
        return i;
    }

    trktest::PrefEnvT m_Env;
    cmntest::TempDirT m_Dir;
};

TEST_F(SoftwareRulesTest, NameAndExtensionRules) {
    struct CaseT {
        std::vector<SettingT> m_Settings;
        const char* m_Path;
        TrkResultE m_File;       // MatchFile of the base name
        TrkResultE m_Extension;  // MatchFileExtension of the path
    } cases[] = {
        // Names match whole and ignore case.
        {{{"IncludeFile", "*.SH"}}, "/opt/run.sh", TRACK, NONE},
        {{{"IncludeFile", "run"}}, "/opt/run.sh", NONE, NONE},
        {{{"IncludeFile", "r?n.sh"}, {"ExcludeFile", "RUN.*"}}, "/opt/run.sh", IGNORE, NONE},
        // Leading dots of an extension entry do not count.
        {{{"IncludeExtension", ".sh"}}, "/opt/run.sh", NONE, TRACK},
        {{{"IncludeExtension", "sh"}}, "/opt/run.SH", NONE, TRACK},
        {{{"IncludeExtension", "..sh"}}, "/opt/run.sh", NONE, TRACK},
        {{{"IncludeExtension", "sh"}, {"ExcludeExtension", "S*"}}, "/opt/run.sh", NONE, IGNORE},
        // No dot in the last component: the empty extension, only * selects it.
        {{{"IncludeExtension", "sh"}}, "/opt/run", NONE, NONE},
        {{{"IncludeExtension", "*"}}, "/opt/run", NONE, TRACK},
        // A dot in a folder is no extension of the file.
        {{{"IncludeExtension", "d/run;d"}}, "/opt/app.d/run", NONE, NONE},
    };
    for (const CaseT& c : cases) {
        trktest::PrefEnvT env;
        set(c.m_Settings);
        TrkUnixTrackSoftwareC scan;
        const FileNameC name(u8(c.m_Path));
        EXPECT_EQ(c.m_File, scan.MatchFile(name.getBase(StringC()))) << c.m_Path;
        EXPECT_EQ(c.m_Extension, scan.MatchFileExtension(u8(c.m_Path))) << c.m_Path;
    }
}

TEST_F(SoftwareRulesTest, DirectoryMembershipComparesComponentsWithCase) {
    struct CaseT {
        std::vector<SettingT> m_Settings;
        const char* m_Parent;
        bool m_Included;
        bool m_Embedded;
    } cases[] = {
        {{{"IncludeDirectory", "/"}, {"ExcludeDirectory", "/opt"}}, "/opt/app/bin", false, false},
        {{{"IncludeDirectory", "/"}, {"ExcludeDirectory", "/OPT"}}, "/opt/app/bin", true, false},
        {{{"IncludeDirectory", "/opt/*"}}, "/opt/app", false, false},  // no wildcards here
        {{{"IncludeDirectory", "/opt"}}, "/opt", true, false},
        {{{"IncludeDirectory", "/opt/app"}}, "/opt", false, false},
        // '\' alone stands for every directory: exclusion of all tracking,
        // embedding still possible.
        {{{"IncludeDirectory", "/"},
          {"ExcludeDirectory", "\\"},
          {"EmbedFileContentDirectory", "/opt"}},
         "/opt/app",
         false,
         true},
        {{{"EmbedFileContentDirectory", "\\"}, {"ExcludeEmbedFileContentDirectory", "/opt/app"}},
         "/opt/app/x",
         false,
         false},
    };
    FileInfoC any = info(0644);
    for (const CaseT& c : cases) {
        trktest::PrefEnvT env;
        set(c.m_Settings);
        TrkUnixTrackSoftwareC scan;
        StringC parent = u8(c.m_Parent);
        EXPECT_EQ(c.m_Included, scan.TrkTrackSoftwareC::IsInIncludeDirs(parent, any) != 0) << c.m_Parent;
        EXPECT_EQ(c.m_Embedded, scan.TrkTrackSoftwareC::IsInEmbedDirs(parent, any) != 0) << c.m_Parent;
    }
}

TEST_F(SoftwareRulesTest, DirectoriesEnteredAndTrackedRoots) {
    set({{"IncludeDirectory", "/usr;/usr/local/bin;/srv"},
         {"EmbedFileContentDirectory", "/SRV/;/etc"},
         {"ExcludeDirectory", "/OPT/*"},
         {"ExcludeEmbedFileContentDirectory", "/opt/*"}});
    TrkUnixTrackSoftwareC scan;
    FileInfoC dir;
    // A listed directory is a root of its own, not entered from its parent;
    // wildcards and case count for directory identity, so does '\'.
    EXPECT_EQ(IGNORE, scan.TrkTrackSoftwareC::MatchDirectory(u8("/usr/local/bin"), &dir));
    EXPECT_EQ(IGNORE, scan.TrkTrackSoftwareC::MatchDirectory(u8("/etc/"), &dir));
    EXPECT_EQ(IGNORE, scan.TrkTrackSoftwareC::MatchDirectory(u8("/opt/app"), &dir));
    EXPECT_EQ(TRACK, scan.TrkTrackSoftwareC::MatchDirectory(u8("/usr/local"), &dir));
    EXPECT_TRUE(scan.CompareDirectory(u8("/opt/app"), u8("\\OPT\\app")));
    // An embed directory equal to an include directory is scanned once.
    StringArrayC roots;
    scan.GetTrackedDirectories(roots);
    std::vector<std::string> got;
    for (size_t i = 0; i < roots.size(); ++i) got.push_back(bytes(roots[i]));
    EXPECT_EQ((std::vector<std::string>{"/usr", "/usr/local/bin", "/srv", "/etc"}), got);
}

TEST_F(SoftwareRulesTest, OnlyExcludeDirectoryStillEntersForEmbedding) {
    set({{"ExcludeDirectory", "/opt"}});
    TrkUnixTrackSoftwareC scan;
    FileInfoC dir;
    EXPECT_EQ(TRACK, scan.TrkTrackSoftwareC::MatchDirectory(u8("/opt"), &dir));
}

TEST_F(SoftwareRulesTest, ChainOrderAndMD5ListsOnlyWithGenerateMD5) {
    const std::string file = m_Dir.file("tool.sh");
    ASSERT_TRUE(cmntest::writeFile(file, "echo hi\n"));
    const std::string digest = trktest::md5sum("echo hi\n");
    set({{"IncludeMD5", digest.c_str()}, {"ExcludeExtension", "sh"}, {"IncludeFile", "tool.*"}});
    TrkUnixTrackSoftwareC scan;
    FileNameC name(u8(file.c_str()));
    FileInfoC plain = info(0644);
    StringC computed = TrkTrackSoftwareC::c_NoMD5String;
    // Without GenerateMD5 the lists take no part: the file rule decides.
    EXPECT_EQ(TRACK, scan.MatchFileAll(name, &plain, 0, computed));
    EXPECT_EQ("NO_MD5", bytes(computed));
    // An inclusion by digest wins over the later exclusion by extension.
    set({{"IncludeFile", "none"}});
    EXPECT_EQ(TRACK, scan.MatchFileAll(name, &plain, 1, computed));
    EXPECT_EQ(digest, bytes(computed));
    set({{"IncludeMD5", "0123"}});
    EXPECT_EQ(IGNORE, scan.MatchFileAll(name, &plain, 1, computed));
    // Exclusion of an earlier rule wins over an inclusion of a later one.
    set({{"ExcludeMD5", digest.c_str()}, {"IncludeExtension", "sh"}, {"ExcludeExtension", ""}});
    EXPECT_EQ(IGNORE, scan.MatchFileAll(name, &plain, 1, computed));
}

TEST_F(SoftwareRulesTest, ExecutablesAndPermissionMasks) {
    TrkUnixTrackSoftwareC scan;
    FileInfoC exe = info(0755);
    FileInfoC data = info(0644);
    FileInfoC readOnly = info(0444);
    EXPECT_TRUE(scan.IsExecutable(u8("run"), &exe));
    // The extension is the last component's, so a dotted folder does not
    // stop a file given by full path from being an executable.
    EXPECT_TRUE(scan.IsExecutable(u8("/opt/app.d/run"), &exe));
    EXPECT_FALSE(scan.IsExecutable(u8("run.sh"), &exe));
    EXPECT_FALSE(scan.IsExecutable(u8("run"), &data));

    struct MaskT {
        const char* m_Text;
        long m_Mask;
        int m_Op;
    } masks[] = {{"111", 0111, 0}, {"!222", 0222, 1}, {"!0", 0, 1}, {"", 0, 0}, {"9x", 0, 0}};
    for (const MaskT& m : masks) {
        trktest::PrefEnvT env;  // a scan reads the environment it was made in
        set({{"IncludePermissionsMask", m.m_Text}});
        TrkUnixTrackSoftwareC fresh;
        long mask = -1;
        int op = -1;
        fresh.GetPermissionsMask(TrkPreferencesC::c_IncludePermissionsMask, mask, op);
        EXPECT_EQ(m.m_Mask, mask) << m.m_Text;
        EXPECT_EQ(m.m_Op, op) << m.m_Text;
    }
    EXPECT_TRUE(scan.ComparePermissionsMask(&exe, 0111, 0));
    EXPECT_FALSE(scan.ComparePermissionsMask(&data, 0111, 0));
    EXPECT_TRUE(scan.ComparePermissionsMask(&readOnly, 0222, 1));
    EXPECT_FALSE(scan.ComparePermissionsMask(&data, 0222, 1));
    EXPECT_FALSE(scan.ComparePermissionsMask(&data, 0, 1));

    scan.m_ExcludePermissionsMask = 0222;
    scan.m_ExcludePermissionsOperator = 1;
    scan.m_IncludePermissionsMask = 0111;
    EXPECT_EQ(IGNORE, scan.MatchPermissionsMask(u8("x"), &readOnly));
    EXPECT_EQ(TRACK, scan.MatchPermissionsMask(u8("x"), &exe));
    EXPECT_EQ(NONE, scan.MatchPermissionsMask(u8("x"), &data));
}

TEST_F(SoftwareRulesTest, PlatformPaths) {
    TrkUnixTrackSoftwareC scan;
    const char* cases[][3] = {{"/a/", "", "/a/"},   {"/ab/", "", "/ab"},  {"/usr/", "", "/usr"},
                              {"/", "", "/"},       {"/opt", "x", "/opt/x"}, {"/", "x", "/x"},
                              {"/opt/", "x", "/opt/x"}, {"", "", ""},
                              {"/d\xC3\xA9", "\xC3\xBC.x", "/d\xC3\xA9/\xC3\xBC.x"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c[2], bytes(scan.GetPlatformPath(u8(c[0]), u8(c[1])))) << c[0] << " + " << c[1];
    }
    // The extension is FileNameC's, read off the text.
    for (const char* path : {"/opt/run.sh", "/opt/app.d/run", "run", "a.b/", "/x/..", "/x/.hidden",
                             "/x/y.tar.gz", "", "/", "noext.", "/a.b//c.d//", ".", "d.e/f",
                             "/\xC3\xB6.d/\xC3\xA4.\xC3\x9F", "/\xC3\xB6.d/\xC3\xA4"}) {
        EXPECT_EQ(bytes(FileNameC(u8(path)).getExtension('.')),
                  bytes(scan.GetPlatformExtension(u8(path))))
            << path;
    }
}

TEST_F(SoftwareRulesTest, EmbedSizeLimit) {
    trktest::LogCaptureT log;
    const std::string small = m_Dir.file("a.swidtag");
    ASSERT_TRUE(cmntest::writeFile(small, std::string(100, 'x')));
    const std::string sparse = m_Dir.file("big.swidtag");
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ::ftruncate(fd, 2147483649LL));
    ::close(fd);

    struct CaseT {
        const char* m_Limit;
        const std::string* m_File;
        TrkResultE m_Answer;
    } cases[] = {{"100", &small, TRACK},         {"99", &small, IGNORE},
                 {"0x64", &small, TRACK},        {"", &small, IGNORE},
                 {"4294967296", &sparse, IGNORE}, {"4294967296", &small, TRACK}};
    for (const CaseT& c : cases) {
        set({{"EmbedFileContentMaxSize", c.m_Limit}, {"EmbedFileContentExtension", "swidtag"}});
        TrkUnixTrackSoftwareC scan;
        FileNameC name(u8(c.m_File->c_str()));
        EXPECT_EQ(c.m_Answer, scan.MatchEmbedFileAll(name)) << c.m_Limit << " " << *c.m_File;
    }
    // Lengths and limits beyond 32 bits are logged as they are.
    EXPECT_NE(std::string::npos,
              log.text().find("Ignoring file content '" + sparse +
                              "' ('2147483649') bytes which is larger than the limit of "
                              "'4294967296' bytes"))
        << log.text();
    EXPECT_NE(std::string::npos, log.text().find("('100') bytes which is larger than the limit of '99'"));
}

}  // namespace
