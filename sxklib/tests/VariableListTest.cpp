// test-unit: alone (file-local names shared with other tests)
// Variables and the variable list: tags, order, lookups, path expansion,
// memory blocks, the class-wide values and the two functors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/testsupport/SlotTable.h"
#include "envlib/tests/EnvTestSupport.h"
#include "sxklib/env_OptGetNames.h"
#include "sxklib/env_OptSavePersistent.h"
#include "sxklib/sxk_ListIteratorC.h"
#include "sxklib/sxk_RStringListC.h"
#include "sxklib/sxk_StringListC.h"
#include "sxklib/sxk_VariableC.h"
#include "sxklib/sxk_VariableListC.h"
#include "sxklib/tests/VariableAccess.h"


namespace {

using envtest::opts;
using envtest::s;

// The library returns these strings as char arrays, so they need delete[]. The default deleter of
// unique_ptr<char> would use plain delete, which is undefined for an array.
struct FreeT {
    void operator()(char* p) const { delete[] p; }
};
using OwnedT = std::unique_ptr<char, FreeT>;

// A null pointer becomes a visible marker, so a comparison can tell null from an empty string and
// no std::string is built from null.
std::string text(const char* p) { return p != nullptr ? p : "<null>"; }

// For results the caller must free. The returned string is built before owned is destroyed, so it
// does not refer to the freed array.
std::string take(char* p) {
    OwnedT owned(p);
    return text(p);
}

// Copies the strings up to the closing null pointer, then hands the array back to FreeArray. The
// array must not be used after the call; null gives an empty vector.
std::vector<std::string> takeArray(char** array) {
    std::vector<std::string> out;
    for (char** p = array; p != nullptr && *p != nullptr; ++p) out.push_back(*p);
    sxk_VariableListC::FreeArray(array);
    return out;
}

// The variables of a list as name=value with their kind: S (setting), E
// (environment), O (overriding).
std::vector<std::string> contents(sxk_ListC& list) {
    std::vector<std::string> out;
    for (sxk_ListIteratorC it(&list); !it.IsDone(); it.Next()) {
        // The cast is unchecked, so the list passed in must hold sxk_VariableC items and nothing
        // else.
        const auto* v = static_cast<const sxk_VariableC*>(it.CurrentItem());
        // Override is asked first because an overriding variable also counts as an environment
        // one; the other order would print it as E.
        const char* kind = v->IsOverride() ? "O " : v->IsEnvironment() ? "E " : "S ";
        out.push_back(kind + text(v->GetName()) + "=" + text(v->GetValue()));
    }
    return out;
}

TEST(VariableSlotsTest, TagListAndFunctors) {
    const testsupport::SlotT tag[] = {
        SLOT(sxk_TagC, SetName), SLOT(sxk_TagC, SetValue),
        SLOT(sxk_TagC, GetName), SLOT(sxk_TagC, GetValue),
    };
    // The entries must stand in the vtable in this order from slot 2 on, so SetName is 2 and
    // GetValue is 5. Reordering or inserting virtual functions in the class breaks this.
    testsupport::expectSlots(tag, 4, 2);
    EXPECT_EQ(2, testsupport::vtableSlot(&sxk_VariableListC::Compare));
    EXPECT_EQ(2, testsupport::vtableSlot(&env_OptGetNames::Do));
    EXPECT_EQ(2, testsupport::vtableSlot(&env_OptSavePersistent::Do));
}

TEST(TagTest, StoresItsOwnCopies) {
    char name[] = "Name";
    char value[] = "Value";
    sxk_TagC tag(name, value);
    // Changing the caller's buffers after construction would show through if the tag had kept the
    // pointers.
    name[0] = 'X';
    value[0] = 'X';
    EXPECT_EQ("Name", text(tag.GetName()));
    EXPECT_EQ("Value", text(tag.GetValue()));
    tag.SetValue("other");
    // Null is stored as null, not as an empty string, and the value set just before stays as it
    // is.
    tag.SetName(nullptr);
    EXPECT_EQ(nullptr, tag.GetName());
    EXPECT_EQ("other", text(tag.GetValue()));
    sxk_TagC empty(nullptr, nullptr);
    EXPECT_EQ(nullptr, empty.GetName());
    EXPECT_EQ(nullptr, empty.GetValue());
}

TEST(VariableTest, FlagsSettingsAndNames) {
    EXPECT_FALSE(sxk_VariableC("A", "1", false, true).IsOverride());  // a setting never overrides
    EXPECT_TRUE(sxk_VariableC("A", "1", true, true).IsOverride());
    EXPECT_TRUE(sxk_VariableC("A", "1", true, false).IsEnvironment());
    EXPECT_EQ("A=1", take(sxk_VariableC("A", "1", false, false).NewSetting()));
    // A null value is written as nothing after the '=', the same text an empty value would give.
    EXPECT_EQ("A=", take(sxk_VariableC("A", nullptr, true, false).NewSetting()));

    const sxk_VariableC path("PATH", "/bin", true, false);
    struct CaseT {
        const char* m_entry;
        int m_sign;
    };
    // The sign is that of the entry's name against the variable's own, with the entry's name
    // ending at '='. "PATHX" runs on past "PATH" and is greater, "PAT" stops early and is less,
    // 'p' (112) is above 'P' (80), and 'O' (79) is below it. A null entry counts as greater.
    const CaseT cases[] = {
        {"PATH=/usr/bin", 0}, {"PATH=", 0},   {"PATHX=1", 1}, {"PAT=1", -1},
        {"path=1", 1},        {"OTHER=1", -1}, {nullptr, 1},
    };
    for (const CaseT& c : cases) {
        const int got = path.CompareName(c.m_entry);
        // Reduces the result to -1, 0 or 1, since CompareName may return other magnitudes.
        EXPECT_EQ(c.m_sign, (got > 0) - (got < 0)) << text(c.m_entry);
    }
    // The result is a character difference: 'X' in the entry against the terminating zero of
    // "PATH".
    EXPECT_EQ('X', path.CompareName("PATHX=1"));
}

// Both values belong to the class, not to an object. The first checks need a process in which
// neither has been set yet, and what is set here remains for later tests.
TEST(VariableTest, ClassWideValues) {
    const char* prog = nullptr;
    sxk_VariableC::GetSXProgPath(&prog);
    ASSERT_NE(nullptr, prog);
    EXPECT_STREQ("", prog);
    sxk_VariableC::SetSXProgPath("/opt/agent/bin");
    sxk_VariableC::GetSXProgPath(&prog);
    EXPECT_STREQ("/opt/agent/bin", prog);

    EXPECT_STREQ("", sxk_VariableC::GetHKCULocation());
    sxk_VariableC::SetHKCULocation("Software\\Agent");
    // Empty and null are both ignored, so the location set before them survives.
    sxk_VariableC::SetHKCULocation("");
    sxk_VariableC::SetHKCULocation(nullptr);
    EXPECT_STREQ("Software\\Agent", sxk_VariableC::GetHKCULocation());

    EXPECT_EQ('$', sxk_VariableC::c_cEscapeChar);
    EXPECT_STREQ("$%", sxk_VariableC::c_sCharsToEscape);
}

TEST(VariableTest, RegistryAnswersConstantly) {
    EXPECT_EQ(nullptr, sxk_VariableC::GetRegistry("HKLM\\Software", "Name"));
    EXPECT_EQ(nullptr, sxk_VariableC::GetRegistrySubKeys("HKLM\\Software"));
    EXPECT_FALSE(sxk_VariableC::ExistsRegistry("HKLM\\Software", "Name"));
    EXPECT_FALSE(sxk_VariableC::ExistsRegistryKey("HKLM\\Software"));
    EXPECT_FALSE(sxk_VariableC::KeyAndSubkeysEmpty("HKLM\\Software"));
    EXPECT_FALSE(sxk_VariableC::SetRegistry("HKLM\\Software", "Name", "1"));
    EXPECT_FALSE(sxk_VariableC::CanEditRegistryKey("HKLM\\Software"));
    EXPECT_TRUE(sxk_VariableC::AddRemoveEntryExists("Agent"));
    std::unique_ptr<sxk_StringListC> names(sxk_VariableC::GetRegistryNames("HKLM\\Software"));
    ASSERT_NE(nullptr, names);
    EXPECT_TRUE(names->IsEmpty());
    // Owning and unique: an added copy is freed by the list, a repeat refused.
    EXPECT_TRUE(names->Add(new char[2]{'a', '\0'}));
    // The repeat differs in case, so the list compares names without regard to it. A local buffer
    // can be used because a refused string stays with the caller; had the list taken it, it would
    // later free memory that was not allocated.
    char repeat[] = "A";
    EXPECT_FALSE(names->Add(repeat));

    sxk_RStringListC pairs;
    pairs.Add("HKLM\\Software\\Agent", "Sub");
    pairs.Add("HKLM\\Software\\Agent", nullptr);
    sxk_ListIteratorC it(&pairs);
    const auto* first = static_cast<const sxk_RSLelementT*>(it.CurrentItem());
    EXPECT_STREQ("HKLM\\Software\\Agent", first->getS1());
    EXPECT_STREQ("Sub", first->getS2());
    // Neither call removes anything: both pairs, including the one with a null second string, are
    // still there when counted below.
    sxk_VariableC::DeleteEmptyKeys(&pairs);
    sxk_VariableC::DeleteEmptyKeys(nullptr);
    int left = 0;
    for (sxk_ListIteratorC walk(&pairs); !walk.IsDone(); walk.Next()) ++left;
    EXPECT_EQ(2, left);
}

// The list sorts by name in byte order, so "HOME" comes before "Home" ('O' is 79, 'o' is 111).
// Within one name the overriding variable comes first, then the setting, then the environment
// variable, whatever the order of adding.
TEST(VariableListTest, OrderAndDuplicates) {
    sxk_VariableListC list;
    EXPECT_TRUE(list.Add(new sxk_VariableC("PATH", "env", true, false)));
    EXPECT_TRUE(list.Add(new sxk_VariableC("PATH", "setting", false, false)));
    EXPECT_TRUE(list.Add(new sxk_VariableC("PATH", "override", true, true)));
    EXPECT_TRUE(list.Add(new sxk_VariableC("Home", "h", false, false)));
    EXPECT_TRUE(list.Add(new sxk_VariableC("HOME", "H", false, false)));
    // Same name and same kind as the first variable; the different value does not make it a new
    // one. The three PATH entries above are accepted because their kinds differ.
    sxk_VariableC duplicate("PATH", "again", true, false);
    EXPECT_FALSE(list.Add(&duplicate));  // still ours
    const std::vector<std::string> expected = {"S HOME=H", "S Home=h", "O PATH=override",
                                               "S PATH=setting", "E PATH=env"};
    EXPECT_EQ(expected, contents(list));

    list.SetAppDir("/opt/app");
    EXPECT_STREQ("/opt/app", list.GetAppDir());
    list.SetAppDir(nullptr);
    EXPECT_EQ(nullptr, list.GetAppDir());
}

class LookupTest : public ::testing::Test {
protected:
    // The process values differ from the ones the tests put in the list, so each result shows
    // which source it came from. The third name is unset in case the caller's environment has it.
    void SetUp() override {
        setenv("SXK_PROCESS_ONLY", "process", 1);
        setenv("SXK_BOTH", "process", 1);
        unsetenv("SXK_LIST_ONLY");
    }
    // The process environment is shared by the whole test program, so names left set here would be
    // visible to tests that run later.
    void TearDown() override {
        unsetenv("SXK_PROCESS_ONLY");
        unsetenv("SXK_BOTH");
    }
};

TEST_F(LookupTest, WhichValueTheTaskSees) {
    sxk_VariableListC list;
    list.Add(new sxk_VariableC("SXK_SETTING", "setting", false, false));
    list.Add(new sxk_VariableC("SXK_BOTH", "list", true, false));
    list.Add(new sxk_VariableC("SXK_LIST_ONLY", "list", true, false));
    list.Add(new sxk_VariableC("SXK_PROCESS_ONLY", "override", true, true));
    // The process also holds this name, as "process". Without the overriding entry the lookup
    // would reach this plain one and answer with the process value.
    list.Add(new sxk_VariableC("SXK_PROCESS_ONLY", "plain", true, false));
    struct CaseT {
        const char* m_name;
        const char* m_value;
    };
    const CaseT cases[] = {
        {"SXK_SETTING", "setting"},        // a setting
        {"SXK_BOTH", "process"},           // environment, no override, process has it
        {"SXK_LIST_ONLY", "list"},         // environment, no override, process lacks it
        {"SXK_PROCESS_ONLY", "override"},  // the overriding variable comes first
        {"sxk_both", nullptr},             // names keep their case
        {"SXK_NOWHERE", nullptr},
        {nullptr, nullptr},
    };
    for (const CaseT& c : cases) {
        // Both sides go through text(), so an expected null matches a returned null and differs
        // from an empty string.
        EXPECT_EQ(text(c.m_value), text(list.GetEnvironment(c.m_name))) << text(c.m_name);
    }
    sxk_VariableListC empty;
    // With nothing in the list the lookup falls back to the process environment. The static GetEnv
    // below has no list to consult and reads the process alone.
    EXPECT_STREQ("process", empty.GetEnvironment("SXK_BOTH"));
    EXPECT_STREQ("process", sxk_VariableListC::GetEnv("SXK_BOTH"));
    EXPECT_EQ(nullptr, sxk_VariableListC::GetEnv("SXK_NOWHERE"));
    EXPECT_EQ(nullptr, sxk_VariableListC::GetEnv(nullptr));
}

// Gives each test three sources with distinct values: the context, the list and the process
// environment. Members are constructed before SetUp runs, so the context chain is in place when
// SetUp stores variables in it.
class ExpandTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("HOME", "/home/process", 1);
        ctx().SetIfNotFixed(s("CtxDir"), s("/ctx"));
        ctx().SetIfNotFixed(s("Nested"), s("$(CtxDir)/n"));
        m_list.Add(new sxk_VariableC("ListDir", "/list", false, false));
    }
    static env_EnvironmentI& ctx() { return SXContextC::Current().GetEnv(); }
    // ExpandPath returns a new array, which take() copies and frees. Both switches are off unless
    // a test asks for them.
    std::string expand(const char* path, bool slashes = false, bool old = false) {
        return take(m_list.ExpandPath(path, slashes, nullptr, old));
    }

    envtest::ContextChainT m_chain{1};
    sxk_VariableListC m_list;
};

TEST_F(ExpandTest, EscapesAndReferences) {
    struct CaseT {
        const char* m_path;
        const char* m_expanded;
    };
    // In the third case "$$" and "$%" lose their '$', and "%%", "%:" and "%$" lose their '%',
    // while "%a" is kept whole. In "$(Ctx-Dir)" the name read is "Ctx", which is unknown and gives
    // nothing; the '-' ends it and is copied with the rest.
    const CaseT cases[] = {
        {"", ""},
        {"plain/path", "plain/path"},
        {"$$ %% %: %a $% %$", "$ % : %a % $"},
        {"ends in %", "ends in "},
        {"$(CtxDir)/x", "/ctx/x"},
        {"$(ctxdir)/x", "/ctx/x"},            // the context ignores case
        {"$(ListDir)/x", "/list/x"},
        {"$(listdir)/x", "/x"},              // the list does not
        {"$(Nested)", "$(CtxDir)/n"},         // values are not expanded again
        {"$()/x", "/x"},
        {"$(CtxDir/x", "/ctx/x"},             // a missing ')' is tolerated
        {"$(Ctx-Dir)", "-Dir)"},              // the name ends at the first other character
        {"a$b $ $(", "a$b $ "},
        {"$CtxDir", "$CtxDir"},               // no old expansion
        {"$(~CtxDir)", "/ctx"},               // the short form is the value itself
        {"back\\slash", "back\\slash"},
    };
    for (const CaseT& c : cases) EXPECT_EQ(c.m_expanded, expand(c.m_path)) << c.m_path;
    // A null path gives null rather than an empty string, even with both switches on.
    EXPECT_EQ(nullptr, m_list.ExpandPath(nullptr, true, nullptr, true));
}

// Each step adds a source that ranks above the one before while the lower ones stay set: first the
// process, then the list, then the context. The context's "Home" answers to "HOME" because it
// ignores case.
TEST_F(ExpandTest, HomeFromContextListProcessOrNowhere) {
    EXPECT_EQ("/home/process/x", expand("$(HOME)/x"));
    m_list.Add(new sxk_VariableC("HOME", "/home/list", false, false));
    EXPECT_EQ("/home/list/x", expand("$(HOME)/x"));
    ctx().SetIfNotFixed(s("Home"), s("/home/ctx"));
    EXPECT_EQ("/home/ctx/x", expand("$(HOME)/x"));

    // m_list holds HOME by now, so a fresh list is needed. With the context and process values
    // removed too, the reference expands to nothing and the rest of the path stays.
    sxk_VariableListC bare;
    ctx().Remove(s("Home"));
    unsetenv("HOME");
    EXPECT_EQ("/x", take(bare.ExpandPath("$(HOME)/x", false, nullptr, false)));
}

TEST_F(ExpandTest, OldExpansionSlashesAndShortForm) {
    EXPECT_EQ("$HOME/x", expand("$HOME/x"));
    EXPECT_EQ("/home/process/x", expand("$HOME/x", false, true));
    EXPECT_EQ("", expand("$HOME_1", false, true));  // the name runs on over '_' and digits
    EXPECT_EQ("$1", expand("$1", false, true));  // a digit does not start a name
    // The slash switch turns the backslashes of the path into '/', here together with the short
    // form, which gives the plain value of HOME.
    EXPECT_EQ("/home/process/a/b/c", expand("$(~HOME)\\a/b\\c", true));
    EXPECT_EQ("/ctx/x", expand("$(~CtxDir)\\x", true));
}

TEST_F(ExpandTest, UsedContextVariablesBecomePersistent) {
    std::vector<env_EnvironmentI*> chain = m_chain.chain();
    ASSERT_EQ(3u, chain.size());
    // A second CtxDir with another value goes into the next environment of the chain. The
    // expansion must still yield "/ctx", yet mark both copies.
    chain[1]->SetIfNotFixed(s("CtxDir"), s("/older"));
    // Confirms that the flag is clear beforehand, so the checks after the expansion prove that
    // ExpandPath set it.
    for (env_EnvironmentI* env : chain) {
        if (env->Exists(s("CtxDir"))) {
            EXPECT_FALSE(env->Get(opts("CtxDir")).GetOpts().IsSet(env_EnvOptsC::store_persistent));
        }
    }
    EXPECT_EQ("/ctx", expand("$(ctxdir)"));
    EXPECT_TRUE(chain[0]->Get(opts("CtxDir")).GetOpts().IsSet(env_EnvOptsC::store_persistent));
    EXPECT_TRUE(chain[1]->Get(opts("CtxDir")).GetOpts().IsSet(env_EnvOptsC::store_persistent));
    EXPECT_FALSE(chain[2]->Exists(s("CtxDir")));  // not created where it was missing
    // A list variable marks nothing in the context.
    EXPECT_EQ("/list", expand("$(ListDir)"));
    EXPECT_FALSE(chain[0]->Exists(s("ListDir")));
}

TEST(MemoryBlockTest, ArraysAndBlocks) {
    const char* const two[] = {"A=1", "B=2", nullptr};
    int length = -1;
    OwnedT block(sxk_VariableListC::ArrayToMemory(two, &length));
    // Each string takes 4 bytes with its terminator, so two give 8. The closing zero of the block
    // is not counted in the length, which is why the comparison below covers 9 bytes.
    EXPECT_EQ(8, length);
    EXPECT_EQ(0, memcmp(block.get(), "A=1\0B=2\0\0", 9));
    EXPECT_EQ((std::vector<std::string>{"A=1", "B=2"}),
              takeArray(sxk_VariableListC::MemoryToArray(block.get())));

    const char* const none[] = {nullptr};
    for (const char* const* empty : {static_cast<const char* const*>(nullptr), none}) {
        // Reset on each pass, so a call that left the length untouched would be noticed.
        length = -1;
        OwnedT nothing(sxk_VariableListC::ArrayToMemory(empty, &length));
        // An empty block is two zero bytes but reports length 1, by the same rule that leaves the
        // closing zero out.
        EXPECT_EQ(1, length);
        EXPECT_EQ(0, memcmp(nothing.get(), "\0\0", 2));
        EXPECT_TRUE(takeArray(sxk_VariableListC::MemoryToArray(nothing.get())).empty());
    }
    // A null block gives a real array holding just the closing null pointer, and the caller must
    // still free it.
    char** array = sxk_VariableListC::MemoryToArray(nullptr);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(nullptr, array[0]);
    sxk_VariableListC::FreeArray(array);
    sxk_VariableListC::FreeArray(nullptr);
    // An empty first string is kept when more follow.
    EXPECT_EQ((std::vector<std::string>{"", "C=3"}),
              takeArray(sxk_VariableListC::MemoryToArray(std::string("\0C=3\0\0", 7).c_str())));
}

// The stored block is replaced while a variable copied from it is in use:
// the process variable must not point into the freed block.
TEST(MemoryBlockTest, CopiedVariableOutlivesTheStoredBlock) {
    unsetenv("SXK_COPIED");
    // Together with the unset above, this gives a known start: the name is neither in the process
    // nor in a stored block, so the first copy has to fail.
    sxk_VarLayoutCheckT::forgetStoredBlock();
    EXPECT_FALSE(sxk_VariableListC::CopyEnvVar("SXK_COPIED"));
    // The explicit length, 31, keeps the embedded zeros that a plain C string would stop at. The
    // longer name comes first, so a lookup that matched just the prefix would pick "no". The
    // temporary is gone after this statement, so the copy below relies on SetEnviron having kept
    // its own.
    sxk_VariableListC::SetEnviron(std::string("SXK_COPIEDX=no\0SXK_COPIED=yes\0\0", 31).c_str(),
                                  nullptr);
    EXPECT_FALSE(sxk_VariableListC::CopyEnvVar("SXK_COPY"));
    EXPECT_FALSE(sxk_VariableListC::CopyEnvVar(nullptr));
    ASSERT_TRUE(sxk_VariableListC::CopyEnvVar("SXK_COPIED"));
    sxk_VariableListC::SetEnviron(std::string("SXK_COPIED=later\0\0", 18).c_str(), nullptr);
    EXPECT_STREQ("yes", getenv("SXK_COPIED"));
    // Null leaves no variable to copy. The failed copy that follows must not disturb the value
    // already in the process.
    sxk_VariableListC::SetEnviron(nullptr, nullptr);
    EXPECT_FALSE(sxk_VariableListC::CopyEnvVar("SXK_COPIED"));
    EXPECT_STREQ("yes", getenv("SXK_COPIED"));
    unsetenv("SXK_COPIED");
}

TEST(FunctorTest, GetNamesAddsEveryVariable) {
    envtest::ContextChainT chain(0);
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    for (const char* name : {"One", "Two", "Three", "Four"}) env.SetIfNotFixed(s(name), s(name));
    // A list variable gives the value at its cursor.
    SxlEnvParamI& list = env.Get(opts("Five", envtest::c_uList));
    list.Add(s("first"), 0);
    list.Add(s("second"), 0);
    // Moves the cursor to the first value and then on to the second, which is why "second" is
    // expected for Five.
    list.First();
    list.Next();
    sxk_VariableListC variables;
    // Has the same name and kind as the variable the functor will add, so the list refuses the
    // repeat and One appears once in the result.
    variables.Add(new sxk_VariableC("One", "One", true, true));  // already there: still counted
    // Starting at 10 shows that the functor adds to the count instead of setting it: four plain
    // variables and one list variable make 15.
    long count = 10;
    // The functor is given pointers to the list and the counter, so both have to live until Apply
    // has finished.
    env_OptGetNames names(&variables, &count);
    env.Apply(names);
    EXPECT_EQ(15, count);
    const std::vector<std::string> expected = {"O Five=second", "O Four=Four", "O One=One",
                                               "O Three=Three", "O Two=Two"};
    EXPECT_EQ(expected, contents(variables));
}

TEST(FunctorTest, SavePersistentTakesOnlyBothBits) {
    envtest::ContextChainT chain(0);
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    const unsigned long persistent = env_EnvOptsC::store_persistent;
    const unsigned long allowed = env_EnvOptsC::save_allowed;
    struct CaseT {
        const char* m_name;
        unsigned long m_bits;
    };
    // Each bit appears alone, with the other, and not at all. "More" carries a further bit, so a
    // test for equality with the two bits would wrongly leave it out.
    const CaseT cases[] = {{"Both", persistent | allowed}, {"Used", persistent},
                           {"Allowed", allowed},           {"Neither", 0},
                           {"More", persistent | allowed | env_EnvOptsC::values_unique}};
    for (const CaseT& c : cases) {
        env.SetIfNotFixed(s(c.m_name), s(std::string("v-") + c.m_name));
        env.Get(opts(c.m_name)).GetOpts().Set(c.m_bits, 1);
    }
    sxk_VariableListC variables;
    env_OptSavePersistent save(&variables);
    env.Apply(save);
    // The saved variables arrive as plain settings, unlike the overriding ones env_OptGetNames
    // adds, and in name order.
    EXPECT_EQ((std::vector<std::string>{"S Both=v-Both", "S More=v-More"}), contents(variables));
}

}  // namespace
