// Helpers of the preference-file tests: files in a temporary directory and
// a compact text of what a PrefsC holds.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/FileNameC.h"
#include "common/file/PrefsC.h"

namespace prefstest {

// "[S]k=v;k2=v2;[T]..." of the sections and entries not removed; "-" marks
// an entry without key.
inline std::string dump(PrefsC& prefs) {
    std::string out;
    for (PrefsSectionElem* s = prefs.sectlist_p; s != nullptr; s = s->ps_next_p) {
        if (s->ps_dirty == SEC_REMOVE) {
            continue;
        }
        out += "[" + std::string(s->ps_name_p) + "]";
        for (PrefsKeyElem* k = s->ps_sec_p->keylist_p; k != nullptr; k = k->ke_next_p) {
            if (k->ke_dirty == KEY_REMOVE) {
                continue;
            }
            out += (k->ke_name_p[0] != '\0' ? std::string(k->ke_name_p) : "-") + "=" +
                   k->ke_value_p + ";";
        }
    }
    return out;
}

inline FileNameC nameOf(const std::string& path) {
    return FileNameC(StringC(path.c_str(), StringC::CC_UTF8));
}

// A temporary directory with one INI file in it.
class PrefsFixture : public ::testing::Test {
protected:
    std::string path(const std::string& name = "test.ini") const { return m_dir.file(name); }
    void write(const std::string& text, const std::string& name = "test.ini") {
        ASSERT_TRUE(cmntest::writeFile(path(name), text));
    }
    std::string read(const std::string& name = "test.ini") const {
        return cmntest::readFile(path(name));
    }
    // Loads text as the file, without continuation and skipping bad lines.
    void load(const std::string& text, BooleanT continuation = false) {
        write(text);
        ASSERT_TRUE(m_prefs.Load(path().c_str(), false, continuation));
    }
    // Merges the object into its file and returns the file's new text.
    std::string mergeSave() {
        const FileNameC file = nameOf(path());
        EXPECT_TRUE(m_prefs.SaveMerge(&file));
        return read();
    }

    cmntest::TempDirT m_dir;
    PrefsC m_prefs;
};

}  // namespace prefstest
