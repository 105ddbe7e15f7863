// Registry keys over the process's store with temporary INI files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error/api/ResultCodes.h"
#include "common/reglib/RegKeyC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/string/api/StringArrayC.h"
#include "common/reglib/tests/RegTestSupport.h"

using namespace regtest;

namespace {

// Drives RegKeyC and RegErrorC against real INI files and checks three things side by side: the
// returned code, the caller's output variables and the text left in the file or the trace. The
// first two tests need no store. The others use the fixture, whose attach() mounts a fresh pair of
// files, so machineText() shows the pair attached last. Output variables start with a value the
// call must replace, or with a marker it must leave alone.
std::vector<std::string> texts(const StringArrayC* names) {
    std::vector<std::string> out;
    for (size_t i = 0; names != nullptr && i < names->size(); ++i) out.push_back(str((*names)[i]));
    return out;
}

// The store's own message for a code, which a failed key operation is expected to carry in
// ErrorString() next to its own default text.
StringC storeText(ErrorT code) { return GetWindowsErrorMsg(static_cast<long>(code)); }

}  // namespace

TEST(RegKeyRoots, NamesBothWays) {
    // Long and short names match in any letter case, but only as a whole: "HKLM\x" gives 0, as do
    // unknown names, the empty text and null.
    const struct {
        const char* name;
        ConfRegKeyT root;
    } cases[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}, {"hkcr", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER}, {"Hkcu", HKEY_CURRENT_USER},
        {"hkey_local_machine", HKEY_LOCAL_MACHINE}, {"HKLM", HKEY_LOCAL_MACHINE},
        {"HkLm", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS}, {"hku", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKCC", HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", 0}, {"HKEY_PERFORMANCE_DATA", 0}, {"HKLM\\x", 0}, {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegKeyC::StringToHKEY(c.name), c.root) << (c.name ? c.name : "(null)");
    }
    EXPECT_STREQ(RegKeyC::HKEYToString(HKEY_LOCAL_MACHINE), "HKEY_LOCAL_MACHINE");
    EXPECT_STREQ(RegKeyC::HKEYToString(HKEY_CURRENT_CONFIG), "HKEY_CURRENT_CONFIG");
    EXPECT_STREQ(RegKeyC::HKEYToString(HKEY_PERFORMANCE_DATA), "");
    EXPECT_STREQ(RegKeyC::HKEYToString(0), "");
    EXPECT_EQ(str(RegKeyC::HKEYToShortString(HKEY_USERS)), "HKU");
    EXPECT_EQ(str(RegKeyC::HKEYToShortString(HKEY_CURRENT_USER)), "HKCU");
    EXPECT_EQ(str(RegKeyC::HKEYToShortString(HKEY_PERFORMANCE_DATA)), "");
}

TEST(RegErrorTest, ConstructorsAndCode) {
    const StringC def = s("def");
    const StringC err = s("err");
    // A code holds the set in bits 16 to 23 and the id in the low 16 bits: 0xE0A60004 is set 0xA6,
    // id 4. The negative number -0x1F59FFF3 is 0xE0A6000D with its sign extended, so the upper
    // bits must be ignored to get id 0xD. With a leading true the record is empty whatever
    // follows; with a leading false it is built from the remaining arguments.
    const struct {
        const char* what;
        RegErrorC r;
        int set, id;
        const char* def;
        const char* err;
    } cases[] = {
        {"set id def", RegErrorC(0xA6, 4, def), 0xA6, 4, "def", ""},
        {"set id def err", RegErrorC(0xA6, 9, def, err), 0xA6, 9, "def", "err"},
        {"code def", RegErrorC(ErrorT(0xE0A60004), def), 0xA6, 4, "def", ""},
        {"code def err", RegErrorC(ErrorT(0xE0A60011), def, err), 0xA6, 0x11, "def", "err"},
        {"sign-extended code", RegErrorC(ErrorT(-0x1F59FFF3), def), 0xA6, 0xD, "def", ""},
        {"ok code", RegErrorC(true, ErrorT(0xE0A60004), def), 0, 0, "", ""},
        {"ok code err", RegErrorC(true, ErrorT(0xE0A60004), def, err), 0, 0, "", ""},
        {"ok set id", RegErrorC(true, 0xA6, 4, def), 0, 0, "", ""},
        {"not ok code", RegErrorC(false, ErrorT(0xE0A60004), def, err), 0xA6, 4, "def", "err"},
        {"not ok set id", RegErrorC(BooleanT(0), 0xA6, 5, def), 0xA6, 5, "def", ""},
    };
    for (const auto& c : cases) {
        RegErrorC r = c.r;
        EXPECT_EQ(r.Set(), c.set) << c.what;
        EXPECT_EQ(r.ID(), c.id) << c.what;
        EXPECT_EQ(str(r.DefaultString()), c.def) << c.what;
        EXPECT_EQ(str(r.ErrorString()), c.err) << c.what;
        EXPECT_EQ(r.IsOK(), c.set == 0 && c.id == 0) << c.what;
        EXPECT_EQ(r.IsError(), !r.IsOK()) << c.what;
        // The top bits are present even for an OK record, whose code is therefore 0xE0000000 and
        // not 0. Success has to be tested with IsOK(), not by comparing the code with 0.
        EXPECT_EQ(r.GetErrorT(), ErrorT(0xE0000000u | unsigned(c.set) << 16 | unsigned(c.id)))
            << c.what;
    }
    // Equality looks at the code only; self-assignment keeps the value.
    EXPECT_EQ(RegErrorC(0xA6, 4, def), RegErrorC(ErrorT(0xE0A60004), s("other"), err));
    EXPECT_NE(RegErrorC(0xA6, 4, def), RegErrorC(0xA6, 5, def));
    RegErrorC self(0xA6, 4, def, err);
    RegErrorC& alias = self;
    self = alias;
    EXPECT_EQ(str(self.ErrorString()), "err");
    EXPECT_EQ(self.GetErrorT(), ErrorT(0xE0A60004));
    // The codes' default texts are error records.
    EXPECT_EQ(str(RegErrorC::Make(c_regErrInvalidKey).DefaultString()),
              "\001\001e\001Invalid key specified");
    EXPECT_EQ(str(RegDefaultText(c_regErrUnavailable)), "\001\001e\001The registry is unavailable");
    // A code without a registered text gives the empty text instead of failing.
    EXPECT_EQ(str(RegDefaultText(0xE0A60003)), "");
}

class RegKeyTest : public RegFixture {};

TEST_F(RegKeyTest, ExistsKeyNamesTheMissingPart) {
    const struct {
        const char* ini;
        bool exists;
        const char* missing;
    } cases[] = {
        {"", false, "Top\\Mid\\Leaf"},
        {"[Top]\nv=1\n", false, "Mid\\Leaf"},
        {"[Top\\Mid]\nv=1\n", false, "Leaf"},
        {"[Top\\Mid\\Leaf]\nv=1\n", true, nullptr},
    };
    for (const auto& c : cases) {
        // The same path is probed against four files, each holding one more level of it, so the
        // missing part shrinks from the whole path to nothing.
        attach(c.ini, "");
        RegKeyC key(HKEY_LOCAL_MACHINE, under("Top\\Mid\\Leaf").c_str());
        // Starts as the opposite of the expected answer, so a call that writes nothing is noticed.
        JexBooleanT exists = !c.exists;
        // The call must replace this pointer, with null when the key exists or else with an array
        // the caller owns. The delete[] below relies on that, since the literal itself may not be
        // deleted; for null it does nothing.
        const char* missing = "sentinel";
        RegErrorC r = key.ExistsKey(&exists, &missing);
        EXPECT_TRUE(r.IsOK()) << c.ini;
        EXPECT_EQ(exists, c.exists) << c.ini;
        if (c.missing == nullptr) {
            EXPECT_EQ(missing, nullptr) << c.ini;
        } else {
            ASSERT_NE(missing, nullptr) << c.ini;
            EXPECT_STREQ(missing, c.missing) << c.ini;
        }
        delete[] missing;
    }
    // Every probe's handle was closed: only the key's own remain.
}

TEST_F(RegKeyTest, LeadingBackslashesAreSkipped) {
    attach("[Top]\nv=1\n", "");
    // The literal stands for two backslashes, and both must be gone from m_SubKey.
    RegKeyC key(HKEY_LOCAL_MACHINE, ("\\\\" + under("Top")).c_str());
    EXPECT_EQ(str(key.m_SubKey), under("Top"));
    JexBooleanT exists = false;
    EXPECT_TRUE(key.ExistsKey(&exists).IsOK());
    EXPECT_TRUE(exists);
    // A null subkey is taken as the empty path.
    RegKeyC none(HKEY_LOCAL_MACHINE, nullptr);
    EXPECT_EQ(str(none.m_SubKey), "");
}

TEST_F(RegKeyTest, CreateDeleteDestroy) {
    attach("[Top]\nv=1\n", "");
    {
        RegKeyC key(HKEY_LOCAL_MACHINE, under("Top\\New\\Deep").c_str());
        // Constructing a key opens nothing; the handle stays 0 until an operation needs it.
        EXPECT_EQ(key.HKey(), 0u);
        ASSERT_TRUE(key.CreateKey().IsOK());
        EXPECT_NE(key.HKey(), 0u);
        const ConfRegKeyT open = key.HKey();
        // Already open: no store call, the same handle.
        EXPECT_TRUE(key.CreateKey().IsOK());
        EXPECT_EQ(key.HKey(), open);
        StringRegValueC v(s("x"), StringRegValueC::TYPE_SZ);
        // This value also makes the DeleteKey further down refuse.
        ASSERT_TRUE(key.SetValue("n", &v).IsOK());
    }
    // Checked after the block, when the key object that wrote the section is gone.
    EXPECT_NE(machineText().find("[Top\\New\\Deep]"), std::string::npos) << machineText();

    // A key with a value is not deleted; without it, it is.
    RegKeyC deep(HKEY_LOCAL_MACHINE, under("Top\\New\\Deep").c_str());
    RegErrorC r = deep.DeleteKey();
    EXPECT_EQ(r.GetErrorT(), c_regErrKeyNotEmpty);
    EXPECT_EQ(str(r.DefaultString()), "\001\001e\001Can not delete non-empty key");
    EXPECT_NE(machineText().find("[Top\\New\\Deep]"), std::string::npos);
    ASSERT_TRUE(deep.DeleteValue("n").IsOK());
    EXPECT_TRUE(deep.DeleteKey().IsOK());
    // Deleting also gives up the handle, so the object does not keep one to a key that no longer
    // exists.
    EXPECT_EQ(deep.HKey(), 0u);
    EXPECT_EQ(machineText().find("[Top\\New\\Deep]"), std::string::npos) << machineText();

    // Destroy removes the key with its values and subkeys.
    attach("[Top]\nv=1\n[Top\\Sub]\nw=2\n[Other]\nz=3\n", "");
    RegKeyC top(HKEY_LOCAL_MACHINE, under("Top").c_str());
    // The refusal must leave the key whole, so that DestroyKey still has a value and a subkey to
    // remove.
    EXPECT_EQ(top.DeleteKey().GetErrorT(), c_regErrKeyNotEmpty);
    EXPECT_TRUE(top.DestroyKey().IsOK());
    const std::string text = machineText();
    // The missing closing bracket is intended: the search covers both [Top] and [Top\Sub].
    EXPECT_EQ(text.find("[Top"), std::string::npos) << text;
    EXPECT_NE(text.find("[Other]"), std::string::npos) << text;
    JexBooleanT exists = true;
    // The same object can still be asked after its key was destroyed; the answer is a successful
    // call with false, not an error.
    EXPECT_TRUE(top.ExistsKey(&exists).IsOK());
    EXPECT_FALSE(exists);
}

TEST_F(RegKeyTest, EnumerationInTheStoresOrder) {
    // Names are out of alphabetical order, so a sorted result would fail. The section K\b\deeper
    // must not show up as a key of K, since only direct subkeys are listed.
    attach("[K]\nzeta=1\nalpha=2\nmid=3\n[K\\b]\nx=1\n[K\\a]\nx=1\n[K\\b\\deeper]\nx=1\n[L]\n", "");
    RegKeyC key(HKEY_LOCAL_MACHINE, under("K").c_str());
    StringArrayC* names = nullptr;
    ASSERT_TRUE(key.GetAllKeys(names).IsOK());
    // The caller owns the list. Handing it over here lets names be reset to null and reused for
    // the next call without losing the first list.
    std::unique_ptr<StringArrayC> keys(names);
    EXPECT_EQ(texts(names), (std::vector<std::string>{"b", "a"}));
    names = nullptr;
    ASSERT_TRUE(key.GetAllValues(names).IsOK());
    std::unique_ptr<StringArrayC> values(names);
    EXPECT_EQ(texts(names), (std::vector<std::string>{"zeta", "alpha", "mid"}));

    // No subkeys: an empty list.
    RegKeyC leaf(HKEY_LOCAL_MACHINE, under("K\\a").c_str());
    names = nullptr;
    ASSERT_TRUE(leaf.GetAllKeys(names).IsOK());
    std::unique_ptr<StringArrayC> none(names);
    ASSERT_NE(names, nullptr);
    // An empty list is still an object, so callers can tell "no subkeys" from a failed call.
    EXPECT_EQ(names->size(), 0u);

    // The root itself is not held in a file.
    RegKeyC root(HKEY_LOCAL_MACHINE, "");
    names = nullptr;
    RegErrorC r = root.GetAllKeys(names);
    // Takes over whatever the failed call left in names, null included.
    std::unique_ptr<StringArrayC> rootNames(names);
    EXPECT_EQ(r.GetErrorT(), c_regErrEnumerate);

    // A missing key cannot be opened; the caller's pointer stays.
    RegKeyC missing(HKEY_LOCAL_MACHINE, under("Nope").c_str());
    // An address used only as a marker: it is compared and never dereferenced, so any write by the
    // failing call shows.
    StringArrayC* untouched = reinterpret_cast<StringArrayC*>(0x1);
    EXPECT_EQ(missing.GetAllValues(untouched).GetErrorT(), c_regErrOpenKey);
    EXPECT_EQ(untouched, reinterpret_cast<StringArrayC*>(0x1));
}

TEST_F(RegKeyTest, ValuesReadTestedAndDeleted) {
    attach("[K]\nname=text\n", "");
    RegKeyC key(HKEY_LOCAL_MACHINE, under("K").c_str());
    JexBooleanT exists = false;
    EXPECT_TRUE(key.ExistsValue("name", &exists).IsOK());
    EXPECT_TRUE(exists);
    // An absent value is an answer, not an error: the call succeeds and sets false.
    EXPECT_TRUE(key.ExistsValue("absent", &exists).IsOK());
    EXPECT_FALSE(exists);

    // The stored type makes a plain string value.
    JexRegValueI* value = nullptr;
    ASSERT_TRUE(key.GetValue(s("name"), &value).IsOK());
    ASSERT_NE(value, nullptr);
    // The downcast relies on the store reporting the value as a plain string, for which GetValue
    // creates a StringRegValueC.
    auto* sv = static_cast<StringRegValueC*>(value);
    EXPECT_EQ(sv->Type(), StringRegValueC::TYPE_SZ);
    EXPECT_EQ(str(sv->GetData()), "text");
    // GetValue hands its reference to the caller, who must release it.
    value->Release();

    // A missing value: the query code with the store's text, *value unchanged.
    JexRegValueI* unchanged = reinterpret_cast<JexRegValueI*>(0x1);
    RegErrorC r = key.GetValue(s("absent"), &unchanged);
    // This overload has to ask for the type first and fails with the query code. Reading an absent
    // value into an existing object gives c_regErrReadValue instead.
    EXPECT_EQ(r.GetErrorT(), c_regErrQueryValue);
    EXPECT_EQ(str(r.ErrorString()), str(storeText(c_confErrNotFound)));
    EXPECT_EQ(unchanged, reinterpret_cast<JexRegValueI*>(0x1));

    StringRegValueC into(StringRegValueC::TYPE_SZ);
    EXPECT_TRUE(key.GetValue("name", &into).IsOK());
    EXPECT_EQ(str(into.GetData()), "text");

    // Deleting: a missing value fails with the store's text.
    r = key.DeleteValue("absent");
    EXPECT_EQ(r.GetErrorT(), c_regErrDeleteValue);
    EXPECT_EQ(str(r.ErrorString()), str(storeText(c_confErrNotFound)));
    EXPECT_TRUE(key.DeleteValue("name").IsOK());
    EXPECT_EQ(machineText().find("name="), std::string::npos) << machineText();
}

TEST_F(RegKeyTest, DeleteValueOfNullIsTheDefaultValue) {
    attach("[K]\nother=1\n", "");
    RegKeyC key(HKEY_LOCAL_MACHINE, under("K").c_str());
    // Succeeds although the file has no default value, whereas deleting an absent named value is
    // an error.
    EXPECT_TRUE(key.DeleteValue(nullptr).IsOK());
    EXPECT_EQ(linesWith("RegKeyC::DeleteValue((Default))").size(), 1u) << allTrace();
    EXPECT_NE(machineText().find("other=1"), std::string::npos);
}

TEST_F(RegKeyTest, WritingReopensWithMoreAccess) {
    attach("[K]\nv=1\n", "");
    RegKeyC key(HKEY_LOCAL_MACHINE, under("K").c_str());
    JexBooleanT exists = false;
    ASSERT_TRUE(key.ExistsValue("v", &exists).IsOK());
    // The first read opens the key with read access and nothing more.
    EXPECT_EQ(key.m_AccessMode, c_regAccessRead);
    EXPECT_TRUE(linesWith("OpenKey(): different access mode required.").empty());
    StringRegValueC v(s("2"), StringRegValueC::TYPE_SZ);
    ASSERT_TRUE(key.SetValue("v", &v).IsOK());
    EXPECT_EQ(linesWith("OpenKey(): different access mode required.").size(), 1u);
    // The reopen adds write access to what was there. Were read access dropped, the ExistsValue
    // below would force another reopen and the count of trace lines would rise.
    EXPECT_EQ(key.m_AccessMode, c_regAccessRead | c_regAccessWrite);
    // Enough access now: no second reopen.
    ASSERT_TRUE(key.SetValue("v", &v).IsOK());
    ASSERT_TRUE(key.ExistsValue("v", &exists).IsOK());
    EXPECT_EQ(linesWith("OpenKey(): different access mode required.").size(), 1u);
    EXPECT_NE(machineText().find("v=2"), std::string::npos) << machineText();
}

TEST_F(RegKeyTest, RootsTheStoreDoesNotDefine) {
    RegKeyC key(HKEY_USERS, "Software");
    // HKEY_USERS has a name for StringToHKEY, but the store has no such root, so the constructor
    // leaves m_Root at 0 and the operations below fail with the invalid-key code.
    EXPECT_EQ(key.m_Root, 0u);
    // Starts true because the failing call must still clear it.
    JexBooleanT exists = true;
    RegErrorC r = key.ExistsKey(&exists);
    EXPECT_EQ(r.GetErrorT(), c_regErrInvalidKey);
    EXPECT_EQ(str(r.DefaultString()), "\001\001e\001Invalid key specified");
    EXPECT_FALSE(exists);
    StringArrayC* names = reinterpret_cast<StringArrayC*>(0x1);
    EXPECT_EQ(key.GetAllKeys(names).GetErrorT(), c_regErrInvalidKey);
    EXPECT_EQ(names, reinterpret_cast<StringArrayC*>(0x1));
    EXPECT_EQ(key.CreateKey().GetErrorT(), c_regErrInvalidKey);
    EXPECT_EQ(key.DeleteKey().GetErrorT(), c_regErrInvalidKey);
    EXPECT_EQ(key.DestroyKey().GetErrorT(), c_regErrInvalidKey);
    EXPECT_EQ(key.DeleteValue("x").GetErrorT(), c_regErrInvalidKey);
    // Six calls have failed by now but four such lines are expected, so the number of lines is not
    // the number of failed calls.
    EXPECT_EQ(linesWith("Invalid Key!").size(), 4u) << allTrace();
    RegKeyC zero(0, "Software");
    EXPECT_EQ(zero.ExistsKey(&exists).GetErrorT(), c_regErrInvalidKey);
}

TEST_F(RegKeyTest, NoHandleOutlivesItsKey) {
    attach("[K]\nv=1\n[K\\Sub]\nw=1\n", "");
    // Handles are noted inside the block and tried after it, when the key objects have been
    // destroyed.
    std::vector<ConfRegKeyT> handles;
    {
        RegKeyC read(HKEY_LOCAL_MACHINE, under("K").c_str());
        JexBooleanT exists = false;
        ASSERT_TRUE(read.ExistsKey(&exists).IsOK());
        ASSERT_TRUE(exists);
        handles.push_back(read.HKey());
        RegKeyC created(HKEY_LOCAL_MACHINE, under("K\\New").c_str());
        ASSERT_TRUE(created.CreateKey().IsOK());
        handles.push_back(created.HKey());
        // A reopen with more access closes the handle it replaces.
        RegKeyC written(HKEY_LOCAL_MACHINE, under("K\\Sub").c_str());
        ASSERT_TRUE(written.ExistsValue("w", &exists).IsOK());
        const ConfRegKeyT first = written.HKey();
        StringRegValueC v(s("x"), StringRegValueC::TYPE_SZ);
        ASSERT_TRUE(written.SetValue("w", &v).IsOK());
        // A bad-handle answer shows that the reopen had already closed the old handle; success
        // here would mean it had leaked.
        EXPECT_EQ(store()->CloseKey(first), c_confErrBadHandle);
        handles.push_back(written.HKey());
    }
    for (ConfRegKeyT h : handles) {
        // A zero handle would be refused too and prove nothing, so each key must really have been
        // open.
        ASSERT_NE(h, 0u);
        EXPECT_EQ(store()->CloseKey(h), c_confErrBadHandle) << h;
    }
    EXPECT_EQ(RegKeyC::GetRegistry(), store());
}
