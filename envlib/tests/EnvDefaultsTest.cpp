// The default builder, the operating-system names, the safe data folder and
// PATH, in this process (the store is attached once, to files of the test).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfigurationI.h"
#include "envlib/EnvUnixC.h"
#include "envlib/env_DataFolder.h"
#include "envlib/env_DefaultTexts.h"
#include "envlib/env_EnvDefaultBuilderC.h"
#include "envlib/tests/EnvTestSupport.h"

namespace {

using envtest::s;
using envtest::str;

// The same configuration that GetOSNameMap asks for, so rows attached by a test reach the code
// under test.
ConfRegistryI* registry() { return getConfiguration(1)->registry(); }

// Gives each test a folder of its own for the store's file.
class StoreTest : public ::testing::Test {
  protected:
    // Writes the text as an ini file and mounts it below HKLM\Software\Corvane Corp, so a section
    // name such as [Corvane\Common\OSNameMap] continues that key. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void attach(const std::string& text) {
        const std::string path = m_dir.file("product.ini");
        ASSERT_TRUE(cmntest::writeFile(path, text));
        ASSERT_EQ(registry()->AddIniFile(s(path), s("HKLM"), s("Software\\Corvane Corp")), 0);
    }
    envtest::ContextChainT m_contexts{0};
    cmntest::TempDirT m_dir;
};

TEST_F(StoreTest, OSNameMap) {
    // One id gets a name and one an empty row; the other ids have no row and so show the built-in
    // table or, for "Gentoo", no extra names.
    attach("[Corvane\\Common\\OSNameMap]\nUbuntu=Debian\nCentOS=\n");
    const struct {
        const char* m_id;
        const char* m_expected;
    } cases[] = {
        {"RedHatEnterpriseServer", "Linux;RedHat;RedHat Enterprise Linux ES;RedHatEnterpriseServer"},
        {"fedora", "Linux;RedHat;Fedora Core;fedora"},
        {"Ubuntu", "Linux;Debian;Ubuntu"},   // configured
        {"CentOS", "Linux;CentOS"},          // configured empty: no names
        {"Gentoo", "Linux;Gentoo"},
        {"suse linux", "Linux;SuSE;SuSE Linux;openSUSE;suse linux"},
    };
    for (const auto& c : cases) {
        // Begins with the kind name, as GetOSVersion does before it calls GetOSNameMap.
        StringC names = s("Linux");
        GetOSNameMap(s(c.m_id), names);
        EXPECT_EQ(str(names), c.m_expected) << c.m_id;
    }
}

TEST(OSVersionText, ReleaseOrKernelNumbers) {
    EXPECT_EQ(str(env_OSVersionText(StringC(), 2, 6)), "2,6,0,0");
    EXPECT_EQ(str(env_OSVersionText(s("12"), 6, 1)), "12");
}

// One builder fills two environments, so anything it keeps from the first run must not change the
// second. The last two checks read the second environment, which ties the equal values to the
// attached store as well.
TEST_F(StoreTest, RepeatedAugmentGivesTheSameValues) {
    attach("[Corvane]\nInstallDir=/opt/x\nCommonAppDataFolder=" + m_dir.file("data") + "\n");
    env_EnvironmentC first;
    env_EnvironmentC second;
    env_EnvDefaultBuilderC builder;
    builder.Augment(first);
    builder.Augment(second);
    EXPECT_EQ(first.NumKeys(), second.NumKeys());
    for (const char* name : {"OS", "OSNAMES", "OSVERSION", "ProgramPath", "PluginDirectory",
                             "CommonAppDataFolder", "ComputerName", "UserName", "LogFile"}) {
        EXPECT_EQ(envtest::value(first, name), envtest::value(second, name)) << name;
    }
    EXPECT_EQ(envtest::value(second, "PluginDirectory"), "/opt/x/bin/plugins");
    EXPECT_EQ(envtest::value(second, "CommonAppDataFolder"), m_dir.file("data"));
}

TEST(DefaultBuilder, OwnListOnlyAndLocks) {
    const StringC name = s("OnlyThis");
    const StringC text = s("v");
    // The null pair ends the list. The repeated row must still give one variable, and the lookup
    // in lower case shows that names ignore case.
    const DefValue list[] = {{&name, &text}, {&name, &text}, {nullptr, nullptr}};
    env_EnvironmentC env;
    env_EnvDefaultBuilderC(list).Augment(env);
    EXPECT_EQ(env.NumKeys(), 1u);
    EXPECT_EQ(envtest::value(env, "onlythis"), "v");
    // Rows are set whatever locks say.
    env.Get(envtest::opts("OnlyThisFixed")).Set(s("True"));
    // Puts in a different text, so that the final check can pass only if the second Augment really
    // overwrites it.
    env.Get(envtest::opts("OnlyThis")).Set(s("old"));
    env_EnvDefaultBuilderC(list).Augment(env);
    EXPECT_EQ(envtest::value(env, "OnlyThis"), "v");
}

// The folder goes to the front unless an entry already equals it. Blanks around an entry do not
// matter for the comparison, and the text is then left as it was. "/usr/sbin/x" merely begins with
// the folder and does not count. An empty or unset PATH becomes the folder alone, without a colon.
TEST(PathVariable, AddPath) {
    const char* saved = getenv("PATH");
    // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer
    // getenv returned.
    const std::string old = saved != nullptr ? saved : "";
    const struct {
        const char* m_path;  // nullptr: unset
        const char* m_expected;
        bool m_changed;
    } cases[] = {
        {"/bin:/usr/sbin", "/bin:/usr/sbin", false},
        {"/bin: /usr/sbin ", "/bin: /usr/sbin ", false},
        {"/bin", "/usr/sbin:/bin", true},
        {"/usr/sbin/x", "/usr/sbin:/usr/sbin/x", true},
        {"", "/usr/sbin", true},
        {nullptr, "/usr/sbin", true},
    };
    for (const auto& c : cases) {
        if (c.m_path != nullptr) {
            setenv("PATH", c.m_path, 1);
        } else {
            unsetenv("PATH");
        }
        EXPECT_EQ(EnvUnixC::AddPath(s("/usr/sbin")), 0);
        const char* now = getenv("PATH");
        EXPECT_STREQ(now, c.m_expected) << (c.m_path != nullptr ? c.m_path : "(unset)");
    }
    setenv("PATH", old.c_str(), 1);
}

// TMP comes before TEMP and TEMP before TMPDIR; a variable set to the empty text is passed over
// like an unset one, and with none left the answer is empty.
TEST(TempDir, FirstSetAndNotEmpty) {
    const struct {
        const char* m_tmp;
        const char* m_temp;
        const char* m_tmpdir;
        const char* m_expected;
    } cases[] = {
        {"/a", "/b", "/c", "/a"},
        {nullptr, "/b", "/c", "/b"},
        {"", "", "/c", "/c"},
        {nullptr, nullptr, nullptr, ""},
    };
    const char* saved = getenv("TMPDIR");
    const std::string old = saved != nullptr ? saved : "";
    for (const auto& c : cases) {
        const char* names[] = {"TMP", "TEMP", "TMPDIR"};
        const char* values[] = {c.m_tmp, c.m_temp, c.m_tmpdir};
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(str(GetTempDir()), c.m_expected);
    }
    unsetenv("TMP");
    unsetenv("TEMP");
    // The last case has already unset TMPDIR, so it needs putting back only if it was set before.
    if (saved != nullptr) setenv("TMPDIR", old.c_str(), 1);
}

// One state of the wanted path: m_prepare creates it inside the shared folder, and m_kept tells
// whether that path itself must be chosen. The lambdas capture nothing, which lets them convert to
// this plain function pointer.
struct FolderCaseT {
    const char* m_title;
    void (*m_prepare)(const std::string& path, const std::string& dir);
    bool m_kept;
};

// Whatever already stands at the path, the chosen folder must be a real directory, owned by this
// user and closed to others. A path that fails this is passed over for a new name beside it.
TEST(SafeDataFolder, PredictableNameInASharedFolder) {
    const FolderCaseT cases[] = {
        {"missing: made 0700", [](const std::string&, const std::string&) {}, true},
        {"ours and private", [](const std::string& p, const std::string&) { mkdir(p.c_str(), 0700); },
         true},
        {"writable by others",
         [](const std::string& p, const std::string&) {
             mkdir(p.c_str(), 0700);
             // The process umask trims the mode given to mkdir but not the one given to chmod, so
             // the write bits for others are certain only this way.
             chmod(p.c_str(), 0777);
         },
         false},
        {"a link to a private folder",
         [](const std::string& p, const std::string& dir) {
             // The target itself would pass each check, so only the link can be the reason for
             // passing the path over.
             mkdir((dir + "/real").c_str(), 0700);
             symlink((dir + "/real").c_str(), p.c_str());
         },
         false},
        {"a file", [](const std::string& p, const std::string&) { cmntest::writeFile(p, "x"); },
         false},
        {"made by another user",
         [](const std::string& p, const std::string&) {
             mkdir(p.c_str(), 0700);
             if (chown(p.c_str(), 65534, 65534) != 0) {}
         },
         false},
    };
    for (const FolderCaseT& c : cases) {
        // Giving a folder to another user takes root, so for anyone else this case could not be
        // set up.
        if (std::string(c.m_title) == "made by another user" && geteuid() != 0) continue;
        cmntest::TempDirT shared;
        // Writable by everyone with the sticky bit, like /tmp.
        chmod(shared.path().c_str(), 01777);
        const std::string path = shared.file("corvane");
        c.m_prepare(path, shared.path());
        const std::string chosen = env_SafeDataFolder(path);
        struct stat info;
        // lstat does not follow links, so a link returned as the choice would fail the directory
        // check below.
        ASSERT_EQ(lstat(chosen.c_str(), &info), 0) << c.m_title;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.m_title;
        EXPECT_EQ(info.st_uid, geteuid()) << c.m_title;
        // The mask 077 covers the bits of group and others; none may be set.
        EXPECT_EQ(info.st_mode & 077, 0u) << c.m_title;
        if (c.m_kept) {
            EXPECT_EQ(chosen, path) << c.m_title;
        } else {
            // Searching backwards from position 0 can match only at the start, so this tests a
            // prefix. The new name is the path, a dot and six more characters, hence the 7 below.
            EXPECT_EQ(chosen.rfind(path + ".", 0), 0u) << c.m_title << ": " << chosen;
            EXPECT_EQ(chosen.size(), path.size() + 7) << c.m_title;
        }
    }
}

}  // namespace
