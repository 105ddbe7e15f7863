// The words of a Generation that was not saved: what stands at the lock
// file's name, or the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfRegTypes.h"
#include "tracker/trklib/TrkGenerationSave.h"

namespace {

TEST(TrkGenerationSave, TheWordsSayWhyTheSaveFailed) {
    cmntest::TempDirT dir;
    const std::string settings = dir.file("config.ini");
    const std::string lock = settings + ".lck";
    const std::string own = std::to_string(geteuid());
    const struct {
        const char* m_case;
        const char* m_entry;  // at the lock file's name: "", "file", "link", "folder", "second name"
        ErrorT m_saved;
        int m_errno;
        std::string m_words;
    } cases[] = {
        {"nothing there: another process held it", "", c_confErrLockFile, 0,
         "its lock file '" + lock + "' could not be taken: another process holds it"},
        {"the user's own lock file", "file", c_confErrLockFile, 0,
         "its lock file '" + lock + "' could not be taken: another process holds it"},
        {"a link", "link", c_confErrLockFile, 0,
         "its lock file '" + lock + "' is a symbolic link owned by uid " + own +
             ", which a save never uses: have it removed"},
        {"a folder", "folder", c_confErrLockFile, 0,
         "its lock file '" + lock + "' is a folder owned by uid " + own + ", which a save never uses: have it removed"},
        {"a second name", "second name", c_confErrLockFile, 0,
         "its lock file '" + lock + "' is a second name of another file (a hard link): have it removed"},
        {"a full disk", "", c_confErrNotSupported, ENOSPC, "No space left on device"},
        {"a read-only mount", "", c_confErrNotSupported, EROFS,
         "the settings file is read-only and cannot be replaced (Read-only file system: a read-only mount)"},
        {"an immutable file", "", c_confErrNotSupported, EPERM,
         "the settings file is read-only and cannot be replaced (Operation not permitted: an immutable file)"},
        {"no lock file made on a read-only mount", "", c_confErrLockFile, EROFS,
         "the settings file is read-only and cannot be replaced (Read-only file system: a read-only mount): its "
         "lock file '" + lock + "' cannot be made"},
        {"no reason given", "", c_confErrNotSupported, 0, "error 0xE1370065"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_case);
        const std::string entry = c.m_entry;
        if (entry == "file" || entry == "second name") {
            ASSERT_TRUE(cmntest::writeFile(lock, ""));
        }
        if (entry == "second name") {
            ASSERT_EQ(0, link(lock.c_str(), dir.file("other").c_str()));
        }
        if (entry == "link") {
            ASSERT_EQ(0, symlink(dir.file("other").c_str(), lock.c_str()));
        }
        if (entry == "folder") {
            ASSERT_EQ(0, mkdir(lock.c_str(), 0700));
        }
        EXPECT_EQ(c.m_words, TrkGenerationUnsavedWhy(c.m_saved, c.m_errno, settings));
        if (entry == "folder") rmdir(lock.c_str());
        unlink(lock.c_str());
        unlink(dir.file("other").c_str());
    }
}

}  // namespace
