// The key model of the configuration store: roots, structural, implied and
// file keys, handles, enumeration order, case rules and attached files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/confapi/tests/ConfTestUtil.h"

using conftest::s;
using conftest::str;

namespace {

class ConfKeyModelTest : public conftest::StoreFixture {
protected:
    std::vector<std::string> subkeys(ConfRegKeyT handle) {
        std::vector<std::string> names;
        StringC name;
        for (ULongT i = 0; m_store.GetEnumeratedKey(handle, i, &name) == 0; ++i) {
            names.push_back(str(name));
        }
        EXPECT_EQ(m_store.GetEnumeratedKey(handle, names.size(), &name), c_confErrNoMoreItems);
        return names;
    }
    ConfRegKeyT open(ConfRegKeyT base, const std::string& subKey) {
        ConfRegKeyT handle = 0;
        EXPECT_EQ(m_store.OpenKey(base, s(subKey), 0, &handle), 0) << subKey;
        return handle;
    }
};

TEST_F(ConfKeyModelTest, RootsOpenAsThemselvesAndStayValid) {
    ConfRegKeyT handle = 0;
    ASSERT_EQ(m_store.OpenKey(HKEY_LOCAL_MACHINE, s(""), 0, &handle), 0);
    EXPECT_EQ(handle, HKEY_LOCAL_MACHINE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_store.CloseKey(HKEY_LOCAL_MACHINE), 0);
    }
    EXPECT_EQ(m_store.OpenKey(HKEY_CURRENT_USER, s(""), 0, &handle), 0);
    EXPECT_EQ(handle, HKEY_CURRENT_USER);
    EXPECT_EQ(m_store.OpenKey(HKEY_LOCAL_MACHINE, s(""), 0, nullptr), c_confErrNullPointer);
}

TEST_F(ConfKeyModelTest, RootsKnownByNameOnlyAreNoHandles) {
    ConfRegKeyT handle = 0;
    StringC text;
    ULongT number = 0;
    EXPECT_EQ(m_store.OpenKey(HKEY_CLASSES_ROOT, s(""), 0, &handle), c_confErrBadHandle);
    EXPECT_EQ(m_store.CloseKey(HKEY_CLASSES_ROOT), c_confErrBadHandle);
    EXPECT_EQ(m_store.ReadString(HKEY_CLASSES_ROOT, s("A"), s("v"), &text), c_confErrBadHandle);
    EXPECT_EQ(m_store.ReadDWord(HKEY_USERS, s("A"), s("v"), &number), c_confErrBadHandle);
    EXPECT_EQ(m_store.CreateKey(HKEY_CLASSES_ROOT, s("A"), nullptr), c_confErrBadHandle);
    EXPECT_EQ(m_store.GetEnumeratedKey(HKEY_CLASSES_ROOT, 0, &text), c_confErrBadHandle);
    EXPECT_EQ(m_store.GetEnumeratedValue(HKEY_CLASSES_ROOT, 0, nullptr, nullptr, nullptr, nullptr),
              c_confErrBadHandle);
    EXPECT_EQ(m_store.CloseKey(12345), c_confErrBadHandle);
}

TEST_F(ConfKeyModelTest, StructuralKeysHoldNothing) {
    attach("[Corvane\\Tracker\\CurrentVersion]\nv=1\n");
    ConfRegKeyT handle = open(HKEY_LOCAL_MACHINE, conftest::c_attachKey);
    ConfRegKeyT software = open(HKEY_LOCAL_MACHINE, "software");
    EXPECT_NE(handle, software);
    StringC text;
    EXPECT_EQ(m_store.ReadString(handle, s(""), s("v"), &text), c_confErrNotFound);
    EXPECT_EQ(m_store.GetEnumeratedKey(handle, 0, &text), c_confErrNotFound);
    EXPECT_EQ(m_store.GetEnumeratedValue(handle, 0, nullptr, nullptr, nullptr, nullptr),
              c_confErrNotFound);
    EXPECT_EQ(m_store.CreateString(handle, s(""), s("v"), s("x")), c_confErrBadHandle);
    EXPECT_EQ(m_store.DeleteKey(handle, s(""), false), c_confErrNotEmpty);
    EXPECT_EQ(m_store.DeleteKey(handle, s(""), true), 0);
    EXPECT_EQ(m_store.CloseKey(handle), 0);
    EXPECT_EQ(m_store.CloseKey(handle), 0);  // structural keys stay
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, conftest::c_attachKey), handle);
    EXPECT_EQ(value("Tracker\\CurrentVersion", "v"), "1");
}

TEST_F(ConfKeyModelTest, ImpliedKeysOpenAndEnumerate) {
    attach("[Corvane\\Tracker\\CurrentVersion]\nv=1\n");
    ConfRegKeyT product = open(HKEY_LOCAL_MACHINE, conftest::c_productKey);
    EXPECT_EQ(subkeys(product), std::vector<std::string>{"Tracker"});
    ConfRegKeyT tracker = open(product, "Tracker");
    EXPECT_EQ(m_store.GetEnumeratedValue(tracker, 0, nullptr, nullptr, nullptr, nullptr),
              c_confErrNoMoreItems);
    EXPECT_EQ(subkeys(tracker), std::vector<std::string>{"CurrentVersion"});
    ConfRegKeyT missing = 0;
    EXPECT_EQ(m_store.OpenKey(product, s("Missing"), 0, &missing), c_confErrNotFound);
    EXPECT_EQ(m_store.OpenKey(product, s("Tracker\\\\CurrentVersion"), 0, &missing),
              c_confErrNotFound);
    EXPECT_EQ(m_store.OpenKey(product, s("Tracker\\"), 0, &missing), c_confErrNotFound);
    EXPECT_EQ(m_store.OpenKey(product, s(std::string("Trac\0ker", 8)), 0, &missing),
              c_confErrNotFound);
}

TEST_F(ConfKeyModelTest, HandlesAreSharedCountedAndNeverReused) {
    attach("[Corvane\\Common]\nv=1\n");
    ConfRegKeyT first = open(HKEY_LOCAL_MACHINE, conftest::fullKey("Common"));
    ConfRegKeyT again = open(HKEY_LOCAL_MACHINE, conftest::fullKey("COMMON"));
    EXPECT_EQ(first, again);
    EXPECT_EQ(m_store.CloseKey(first), 0);
    EXPECT_EQ(m_store.CloseKey(first), 0);
    StringC text;
    EXPECT_EQ(m_store.ReadString(first, s(""), s("v"), &text), c_confErrBadHandle);
    EXPECT_EQ(m_store.CloseKey(first), c_confErrBadHandle);
    ConfRegKeyT third = open(HKEY_LOCAL_MACHINE, conftest::fullKey("Common"));
    EXPECT_GT(third, first);
    EXPECT_EQ(m_store.ReadString(third, s(""), s("v"), &text), 0);
    EXPECT_EQ(str(text), "1");
}

TEST_F(ConfKeyModelTest, SubkeysComeInTheOrderOfFirstAppearance) {
    attach("[Corvane\\A\\x]\n[Corvane\\a\\X\\y]\n[Corvane\\B]\n[Corvane\\A\\z]\n");
    ConfRegKeyT a = open(HKEY_LOCAL_MACHINE, conftest::fullKey("A"));
    EXPECT_EQ(subkeys(a), (std::vector<std::string>{"x", "z"}));
    ConfRegKeyT product = open(HKEY_LOCAL_MACHINE, conftest::c_productKey);
    EXPECT_EQ(subkeys(product), (std::vector<std::string>{"A", "B"}));
    ConfRegKeyT x = open(a, "X");
    EXPECT_EQ(subkeys(x), std::vector<std::string>{"y"});
    EXPECT_EQ(m_store.GetEnumeratedKey(a, 0, nullptr), c_confErrNullPointer);
}

// Every change of the sections shows in the next enumeration, also one
// between the steps of another key's, and a file attached in place of the
// key's file is the one enumerated.
TEST_F(ConfKeyModelTest, SubkeysFollowEveryChangeOfTheSections) {
    attach("[Corvane\\A\\x]\n[Corvane\\B]\n[Corvane\\A\\y]\n", "install.ini");
    ConfRegKeyT a = open(HKEY_LOCAL_MACHINE, conftest::fullKey("A"));
    ConfRegKeyT product = open(HKEY_LOCAL_MACHINE, conftest::c_productKey);
    StringC name;
    ASSERT_EQ(m_store.GetEnumeratedKey(a, 0, &name), 0);
    EXPECT_EQ(str(name), "x");
    EXPECT_EQ(subkeys(product), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(m_store.GetEnumeratedKey(a, 1, &name), 0);
    EXPECT_EQ(str(name), "y");
    ASSERT_EQ(m_store.CreateKey(a, s("w"), nullptr), 0);
    EXPECT_EQ(subkeys(a), (std::vector<std::string>{"x", "y", "w"}));
    ASSERT_EQ(m_store.DeleteKey(a, s("x"), true), 0);
    EXPECT_EQ(subkeys(a), (std::vector<std::string>{"y", "w"}));
    ASSERT_EQ(m_store.DeleteKey(product, s("A"), true), 0);
    EXPECT_EQ(subkeys(product), std::vector<std::string>{"B"});
    write("[Corvane\\C\\q]\n[Corvane\\D]\n", "data.ini");
    ASSERT_EQ(m_store.AddIniFile(s(path("data.ini")), s("HKLM"), s(conftest::c_attachKey)), 0);
    EXPECT_EQ(subkeys(product), (std::vector<std::string>{"C", "D"}));
}

// Key names compare with Unicode case folding; inside a file sections match
// only with ASCII letters folded.
TEST_F(ConfKeyModelTest, NonAsciiKeyNames) {
    attach("[Corvane\\\xC3\x84pfel]\nv=1\n[Corvane\\N\\\xC3\x84]\n[Corvane\\n\\\xC3\xA4\\y]\n");
    ConfRegKeyT missing = 0;
    EXPECT_EQ(m_store.OpenKey(HKEY_LOCAL_MACHINE, s(conftest::fullKey("\xC3\xA4pfel")), 0, &missing),
              c_confErrNotFound);
    ConfRegKeyT upper = open(HKEY_LOCAL_MACHINE, conftest::fullKey("\xC3\x84PFEL"));
    // Open, the key is found by its Unicode-folded name.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, conftest::fullKey("\xC3\xA4pfel")), upper);
    ConfRegKeyT n = open(HKEY_LOCAL_MACHINE, conftest::fullKey("N"));
    EXPECT_EQ(subkeys(n), std::vector<std::string>{"\xC3\x84"});
}

TEST_F(ConfKeyModelTest, FilesUnderOtherBaseKeys) {
    attach("[Other]\nv=machine\n", "machine.ini");
    write("[Other]\nv=user\n", "user.ini");
    ASSERT_EQ(m_store.AddIniFile(s(path("user.ini")), s("HKCU"), s("")), 0);
    StringC text;
    ASSERT_EQ(m_store.ReadString(HKEY_CURRENT_USER, s("Other"), s("v"), &text), 0);
    EXPECT_EQ(str(text), "user");
    ASSERT_EQ(m_store.ReadString(HKEY_LOCAL_MACHINE, s("Software\\Corvane Corp\\Other"), s("v"),
                                 &text),
              0);
    EXPECT_EQ(str(text), "machine");
    EXPECT_EQ(m_store.AddIniFile(s(path("x.ini")), s(""), s("Sub")), c_confErrNullPointer);
}

TEST_F(ConfKeyModelTest, AttachingAFileTwiceFails) {
    attach("[Corvane]\nv=1\n");
    EXPECT_EQ(m_store.AddIniFile(s(path()), s("HKLM"), s("Elsewhere")), c_confErrAttached);
}

TEST_F(ConfKeyModelTest, LaterFileUnderTheSameBaseKeyReplacesTheFirst) {
    attach("[Corvane\\Common]\nv=first\nonly=first\n", "install.ini");
    ConfRegKeyT held = open(HKEY_LOCAL_MACHINE, conftest::fullKey("Common"));
    write("[Corvane\\Common]\nv=second\n", "data.ini");
    ASSERT_EQ(m_store.AddIniFile(s(path("data.ini")), s("HKLM"), s("software\\corvane corp")), 0);
    EXPECT_EQ(value("Common", "v"), "second");
    EXPECT_EQ(value("Common", "only"), "<" + std::to_string(c_confErrNotFound) + ">");
    // A handle held across the replacement now reads the new file.
    StringC text;
    ASSERT_EQ(m_store.ReadString(held, s(""), s("v"), &text), 0);
    EXPECT_EQ(str(text), "second");
    ASSERT_EQ(m_store.CreateString(held, s(""), s("w"), s("new")), 0);
    EXPECT_EQ(read("data.ini"), "[Corvane\\Common]\nv=second\nw=new\n");
    EXPECT_EQ(read("install.ini"), "[Corvane\\Common]\nv=first\nonly=first\n");
    // The replaced file may be attached again, under another base key.
    EXPECT_EQ(m_store.AddIniFile(s(path("install.ini")), s("HKCU"), s("")), 0);
}

TEST_F(ConfKeyModelTest, RootNames) {
    EXPECT_EQ(m_store.StringToHKEY(s("HKEY_LOCAL_MACHINE")), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(m_store.StringToHKEY(s("HKLM")), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(m_store.StringToHKEY(s("hklm")), 0u);
    EXPECT_EQ(m_store.StringToHKEY(s("HKU")), HKEY_USERS);
    EXPECT_EQ(m_store.StringToHKEY(s("HKDD")), HKEY_DYN_DATA);
    EXPECT_EQ(str(m_store.HKEYToLongString(HKEY_CURRENT_CONFIG)), "HKEY_CURRENT_CONFIG");
    EXPECT_EQ(str(m_store.HKEYToShortString(HKEY_PERFORMANCE_DATA)), "HKPD");
    EXPECT_EQ(str(m_store.HKEYToLongString(7)), "");
    EXPECT_EQ(str(m_store.HKEYToShortString(0x80000007ul)), "");
}

struct ExtractCaseT {
    const char* m_full;
    bool m_askValue;
    ErrorT m_result;
    ConfRegKeyT m_root;
    const char* m_subKey;
    const char* m_valueName;
};

TEST_F(ConfKeyModelTest, ExtractKeyComponents) {
    const ExtractCaseT cases[] = {
        {"HKLM\\A\\B\\Name", true, 0, HKEY_LOCAL_MACHINE, "A\\B", "Name"},
        {"HKLM\\A\\B\\Name", false, 0, HKEY_LOCAL_MACHINE, "A\\B\\Name", ""},
        {"HKLM\\Name", true, 0, HKEY_LOCAL_MACHINE, "", "Name"},
        {"HKEY_CURRENT_USER", false, 0, HKEY_CURRENT_USER, "", ""},
        {"HKLM", true, c_confErrBadKeyPath, HKEY_LOCAL_MACHINE, "", ""},
        {"Foo\\A\\Name", true, c_confErrBadKeyPath, 0, "?", "?"},
    };
    for (const ExtractCaseT& c : cases) {
        ConfRegKeyT root = 0;
        StringC subKey = s("?");
        StringC valueName = s(c.m_askValue ? "?" : "");
        EXPECT_EQ(m_store.ExtractKeyComponents(s(c.m_full), &root, &subKey,
                                               c.m_askValue ? &valueName : nullptr),
                  c.m_result)
            << c.m_full;
        EXPECT_EQ(root, c.m_root) << c.m_full;
        EXPECT_EQ(str(subKey), c.m_subKey) << c.m_full;
        if (c.m_askValue && c.m_result == 0) {
            EXPECT_EQ(str(valueName), c.m_valueName) << c.m_full;
        }
    }
    EXPECT_EQ(m_store.ExtractKeyComponents(s("HKLM\\A\\B"), nullptr, nullptr, nullptr), 0);
}

TEST_F(ConfKeyModelTest, UnsupportedOperations) {
    StringArrayC* array = nullptr;
    ConfRegKeyT key = 0;
    EXPECT_EQ(m_store.ReadStringArray(HKEY_LOCAL_MACHINE, s("A"), s("v"), &array),
              c_confErrNotSupported);
    EXPECT_EQ(m_store.CreateStringArray(HKEY_LOCAL_MACHINE, s("A"), s("v"), nullptr),
              c_confErrNotSupported);
    EXPECT_EQ(m_store.SetCurrentUserRoot(s("A")), c_confErrNotSupported);
    EXPECT_EQ(m_store.ConnectNetworkRegistry(s("host"), HKEY_LOCAL_MACHINE, &key),
              c_confErrNotSupported);
}

}  // namespace
