// Option bits, functors, conversions and the builder base; the slot orders
// and layouts of the environment library's binary interfaces.
#include <gtest/gtest.h>

#include "common/string/api/StringArrayC.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "envlib/env_Conversions.h"
#include "envlib/env_EnvBuilderI.h"
#include "envlib/env_FilteredMonoParamC.h"
#include "envlib/env_FilteredMultiParamC.h"
#include "envlib/env_FunctionI.h"
#include "envlib/env_OptFunctionI.h"
#include "envlib/env_OptResetPersistent.h"
#include "envlib/map_StringCKey.h"
#include "envlib/stl_EnvMonoParamMemoryManagerC.h"
#include "envlib/stl_EnvParamRefMemoryManagerC.h"
#include "envlib/tests/EnvTestSupport.h"

using envtest::s;
using envtest::str;

// Field orders that the deliverables share.
struct env_LayoutCheckT {
    // All of these are compile-time checks, so a moved field stops the build before any test runs.
    // The numbers assume 8-byte pointers: the vtable pointer fills bytes 0 to 7, the name 8 to 15
    // and the flags 16 to 23, which makes 24 in total.
    static_assert(FIELD_OFFSET(env_EnvOptsC, m_Name) == 8 && FIELD_OFFSET(env_EnvOptsC, m_Flags) == 16,
                  "name, then bits");
    static_assert(sizeof(env_EnvOptsC) == 24, "vtable, name, bits");
    // The options object is held by value, so its 24 bytes starting at 8 put the content at 32.
    static_assert(FIELD_OFFSET(env_MonoParamC, m_Opts) == 8 &&
                      FIELD_OFFSET(env_MonoParamC, m_sContent) == 32,
                  "options, then value");
    // The base ends after its 8-byte string at 32, so the evaluator pointer follows at 40 with no
    // padding.
    static_assert(FIELD_OFFSET(env_FilteredMonoParamC, m_poEvalFunc) == 40, "evaluator after the base");
    // The cursor's place is written in terms of the list's size, so a change inside stl_ListC
    // moves both sides together and only a reordering fails.
    static_assert(FIELD_OFFSET(env_MultiParamC, m_Opts) == 8 &&
                      FIELD_OFFSET(env_MultiParamC, m_oContents) == 32 &&
                      FIELD_OFFSET(env_MultiParamC, m_iCurrent) == 32 + sizeof(stl_ListC),
                  "options, list, cursor");
    static_assert(sizeof(env_FilteredMultiParamC) == sizeof(env_MultiParamC), "no fields added");
    // The flag is smaller than a pointer, and alignment pushes the delegate to 16.
    static_assert(FIELD_OFFSET(env_ParamRefC, m_bHasUpgraded) == 8 &&
                      FIELD_OFFSET(env_ParamRefC, m_poDelegate) == 16,
                  "flag, then delegate");
    static_assert(FIELD_OFFSET(env_EnvironmentC, m_bFixedActive) == 8 &&
                      FIELD_OFFSET(env_EnvironmentC, m_PrevEnvP) == 16 &&
                      FIELD_OFFSET(env_EnvironmentC, m_oContents) == 24 &&
                      FIELD_OFFSET(env_EnvironmentC, m_oIndex) == 24 + sizeof(map_StringCKey),
                  "lock flag, previous, map, then the index");
    // The index offset above is computed from this size, so a field added to the map would also
    // shift every environment field behind it.
    static_assert(sizeof(map_StringCKey) == sizeof(stl_MapC), "the map adds no fields");
    static_assert(FIELD_OFFSET(env_OptResetPersistent, m_oList) == 8, "the unused list");
};

namespace {

using testsupport::expectSlots;

// No start slot is passed here, unlike the tests below: these methods come first in the table,
// with the destructor entries behind them.
TEST(EnvSlotsTest, OptionsDestructorsLast) {
    const testsupport::SlotT slots[] = {
        SLOT(env_EnvOptsC, Name),    SLOT(env_EnvOptsC, Rename),  SLOT(env_EnvOptsC, IsSet),
        SLOT(env_EnvOptsC, Set),     SLOT(env_EnvOptsC, Options),
        SLOT(env_EnvOptsC, operator StringC),
    };
    expectSlots(slots);
}

TEST(EnvSlotsTest, FunctorInterfacesAndManagers) {
    // Under the Itanium C++ ABI a virtual destructor takes two vtable entries. A class that
    // declares its destructor first therefore has its first method at slot 2, the start passed
    // here.
    expectSlots({SLOT(env_FunctionI, Do)}, 2);
    expectSlots({SLOT(env_OptFunctionI, Do)}, 2);
    const testsupport::SlotT mono[] = {SLOT(stl_EnvMonoParamMemoryManagerC, Allocate),
                                       SLOT(stl_EnvMonoParamMemoryManagerC, Deallocate),
                                       SLOT(stl_EnvMonoParamMemoryManagerC, Clone)};
    // The arguments after the array are the number of rows and the first slot, so Allocate,
    // Deallocate and Clone are expected at 2, 3 and 4.
    expectSlots(mono, 3, 2);
    const testsupport::SlotT ref[] = {SLOT(stl_EnvParamRefMemoryManagerC, Allocate),
                                      SLOT(stl_EnvParamRefMemoryManagerC, Deallocate),
                                      SLOT(stl_EnvParamRefMemoryManagerC, Clone)};
    expectSlots(ref, 3, 2);
    expectSlots({SLOT(map_StringCKey, Compare)}, 2);
}

TEST(EnvSlotsTest, BuilderFourteenSlots) {
    using EnvRef = env_EnvironmentI& (env_EnvBuilderI::*)(env_EnvironmentI&);
    using EnvListRef = env_EnvironmentI& (env_EnvBuilderI::*)(env_EnvironmentI&, const StringArrayC&);
    using Sync1 = BooleanT (env_EnvBuilderI::*)(const env_EnvironmentI&);
    using Sync2 = BooleanT (env_EnvBuilderI::*)(const env_EnvironmentI&, const StringArrayC&);
    // Augment and Sync each have a form with and without a name list, so the aliases above choose
    // the overload. The 13 rows take slots 2 to 14 behind the destructor entries, and they must
    // follow the order of declaration in the interface.
    const testsupport::SlotT slots[] = {
        SLOT_AS(env_EnvBuilderI, Augment, EnvRef),
        SLOT_AS(env_EnvBuilderI, Augment, EnvListRef),
        SLOT_AS(env_EnvBuilderI, Sync, Sync1),
        SLOT_AS(env_EnvBuilderI, Sync, Sync2),
        SLOT(env_EnvBuilderI, SyncThis),
        SLOT(env_EnvBuilderI, AugmentNormalProperties),
        SLOT(env_EnvBuilderI, AugmentSecurityProperties),
        SLOT(env_EnvBuilderI, AugmentSingleValuedSecurityProperites),
        SLOT(env_EnvBuilderI, AugmentTrustDatabase),
        SLOT(env_EnvBuilderI, AddTrustedLocations),
        SLOT(env_EnvBuilderI, AddExcludedLocations),
        SLOT(env_EnvBuilderI, AugmentPreliminaryProperties),
        SLOT(env_EnvBuilderI, AugmentUserSymbolProperties),
    };
    expectSlots(slots, sizeof slots / sizeof slots[0], 2);
}

TEST(EnvOptsTest, BitsAndMasks) {
    EXPECT_EQ(0u, env_EnvOptsC::options_none);
    EXPECT_EQ(0u, env_EnvOptsC::options_default);
    EXPECT_EQ(~0UL, env_EnvOptsC::options_all);
    const unsigned long bits[] = {env_EnvOptsC::values_multi,     env_EnvOptsC::values_unique,
                                  env_EnvOptsC::values_sorted,    env_EnvOptsC::allow_empty,
                                  env_EnvOptsC::store_persistent, env_EnvOptsC::save_allowed,
                                  env_EnvOptsC::lazy_evaluation};
    // The flags are consecutive powers of two in the listed order, from values_multi at 1 to
    // lazy_evaluation at 64. Inserting a flag in the middle would change the meaning of bits
    // already in use, so a new one has to go at the end.
    for (size_t i = 0; i < sizeof bits / sizeof bits[0]; ++i) EXPECT_EQ(1UL << i, bits[i]);

    env_EnvOptsC o(s("LogFile"), env_EnvOptsC::values_multi);
    // A mask counts as set only when all its bits are. Here the flags are 1 and the mask is 3, so
    // the answer is false although one bit matches. An empty mask is then satisfied by anything.
    EXPECT_FALSE(o.IsSet(env_EnvOptsC::values_multi | env_EnvOptsC::values_unique));
    EXPECT_TRUE(o.IsSet(0));
    // The second argument switches the masked bits on or off and leaves the others alone: 1
    // becomes 3, and clearing values_multi next leaves 2.
    o.Set(env_EnvOptsC::values_unique, 1);
    EXPECT_EQ(3u, o.Options());
    o.Set(env_EnvOptsC::values_multi, 0);
    EXPECT_EQ(2u, o.Options());
    o.Rename(s("Other"));
    EXPECT_EQ("Other", str(o.Name()));
    // Converting a record to a string gives its name, so a record can be passed where a preference
    // name is expected. After Rename that is the new name.
    EXPECT_EQ("Other", str(StringC(o)));
    const env_EnvOptsC copy(o);
    EXPECT_EQ("Other", str(copy.Name()));
    EXPECT_EQ(2u, copy.Options());
    // The target starts with default name and flags, so finding both replaced shows that
    // assignment carries the whole record.
    env_EnvOptsC assigned;
    assigned = copy;
    EXPECT_EQ(2u, assigned.Options());
    EXPECT_EQ("Other", str(assigned.Name()));
}

TEST(EnvFunctorsTest, CompareAndAppend) {
    struct CaseT {
        const char* value;
        bool lt, gt, eq;
    } const cases[] = {{"abc", false, false, true}, {"abb", true, false, false},
                       {"abd", false, true, false}, {"ABC", true, false, false},
                       {"ab", true, false, false},  {"abcd", false, true, false}};
    // The functor's own text is the right-hand side: lt.Do("abb") asks whether abb comes before
    // abc. Comparison is by character code, so "ABC" sorts before "abc" and is not equal to it,
    // and a prefix such as "ab" sorts before the longer text.
    env_FunStrCmpLtC lt(s("abc"));
    env_FunStrCmpGtC gt(s("abc"));
    env_FunStrCmpEqC eq(s("abc"));
    for (const CaseT& c : cases) {
        StringC v = s(c.value);
        EXPECT_EQ(c.lt, static_cast<bool>(lt.Do(v))) << c.value;
        EXPECT_EQ(c.gt, static_cast<bool>(gt.Do(v))) << c.value;
        EXPECT_EQ(c.eq, static_cast<bool>(eq.Do(v))) << c.value;
    }
    env_FunStrAppendC append(s("/x"));
    StringC v = s("dir");
    // Do receives its string by reference. The append functor changes the caller's variable in
    // place, so the result is in v and the return value only reports success.
    EXPECT_TRUE(append.Do(v));
    EXPECT_EQ("dir/x", str(v));
}

// Only the whole words True, Yes, False and No are recognised, in any mix of case. Everything
// else, including "1", "on" and "True " with its trailing blank, yields the caller's default; that
// is why "1" and "on" appear once with each default.
TEST(EnvConversionsTest, TruthValues) {
    struct CaseT {
        const char* text;
        BooleanT def;
        bool expected;
    } const cases[] = {{"True", 0, true},  {"YES", 0, true},   {"yes", 0, true},  {"tRuE", 0, true},
                       {"False", 1, false}, {"no", 1, false},   {"NO", 1, false},  {"1", 0, false},
                       {"1", 1, true},      {"on", 0, false},   {"on", 1, true},   {"", 0, false},
                       {"", 1, true},       {"True ", 0, false}};
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.expected, static_cast<bool>(env_FunStrToBoolC()(s(c.text), c.def)))
            << "'" << c.text << "' default " << int(c.def);
    }
    EXPECT_EQ("True", str(env_FunBoolToStrC()(1)));
    EXPECT_EQ("False", str(env_FunBoolToStrC()(0)));
}

// Text made of digits alone passes the integer check; a sign, a blank or an x fails it and the
// conversion returns the default. Digits are then read with the C prefix rules: "010" is octal and
// gives 8, while "09" stops at the 9 and gives 0. Values are cut to 32 bits, so 4294967297, which
// is 2^32 + 1, becomes 1.
TEST(EnvConversionsTest, Numbers) {
    struct CaseT {
        const char* text;
        bool integer;
        int value;  // with default -1
    } const cases[] = {{"42", true, 42}, {"010", true, 8}, {"09", true, 0},   {"0", true, 0},
                       {"", true, -1},   {"-5", false, -1}, {" 7", false, -1}, {"7 ", false, -1},
                       {"0x10", false, -1}, {"4294967297", true, 1}};
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.integer, static_cast<bool>(env_FunIsIntegerC()(s(c.text)))) << c.text;
        EXPECT_EQ(c.value, env_FunStrToIntC()(s(c.text), -1)) << c.text;
    }
    // Output handles negative numbers although the reverse conversion refuses a sign, so -12 does
    // not survive a round trip.
    EXPECT_EQ("-12", str(env_IntToStrC()(-12)));
    EXPECT_EQ("0", str(env_IntToStrC()(0)));
}

TEST(EnvConversionsTest, TextHelpers) {
    // The ASCII form replaces a listed character with the escape character and its code in two
    // lowercase hex digits, so a blank (0x20) becomes %20. The plain form below only puts the
    // escape character in front and keeps the original.
    EXPECT_EQ("a%20b", str(env_FunAsciiEscapeC()(s("a b"), s(" "), '%')));
    EXPECT_EQ("a% b", str(env_FunEscapeC()(s("a b"), s(" "), '%')));
    // The escape character may itself be in the set. It is encoded once as %25, and the inserted
    // text is not scanned again.
    EXPECT_EQ("%25a%0a", str(env_FunAsciiEscapeC()(s("%a\n"), s("%\n"), '%')));
    // The two UTF-8 bytes C3 A9 are one character, U+00E9, and it is escaped by its code point as
    // a single %e9, not byte by byte.
    EXPECT_EQ("x%e9", str(env_FunAsciiEscapeC()(s("x\xC3\xA9"), s("\xC3\xA9"), '%')));
    // The numbers are a zero-based start and a length: from 2, two characters (cd) give way to X.
    // The next two calls go out of range: a start beyond the end appends, and a length that is too
    // long is cut at the end of the text.
    EXPECT_EQ("abXef", str(env_FunReplaceInStr()(s("abcdef"), 2, 2, s("X"))));
    EXPECT_EQ("abcdefX", str(env_FunReplaceInStr()(s("abcdef"), 9, 2, s("X"))));
    EXPECT_EQ("abX", str(env_FunReplaceInStr()(s("abcdef"), 2, 100, s("X"))));
    EXPECT_EQ("path/dir", str(env_FunToLower()(s("Path/DIR"))));
    // The result is the zero-based position of the first match, and -1 when there is none, so 0
    // must not be read as "not found".
    EXPECT_EQ(2, env_FunStrInStr()(s("abcdbc"), s("cd")));
    EXPECT_EQ(-1, env_FunStrInStr()(s("abc"), s("x")));
}

// A builder that records the order of the base's calls.
class RecordingBuilderC : public env_EnvBuilderI {
  public:
    std::string m_calls;
    // This override and the one marked S stand in for the base and do nothing further. The T and U
    // overrides record their letter and then run the base version, so its default behaviour is
    // exercised too.
    env_EnvironmentI& AugmentNormalProperties(env_EnvironmentI& e) override {
        m_calls += "N";
        return e;
    }
    env_EnvironmentI& AugmentSingleValuedSecurityProperites(env_EnvironmentI& e) override {
        m_calls += "S";
        return e;
    }
    env_EnvironmentI& AugmentTrustDatabase(env_EnvironmentI& e) override {
        m_calls += "T";
        return env_EnvBuilderI::AugmentTrustDatabase(e);
    }
    env_EnvironmentI& AugmentUserSymbolProperties(env_EnvironmentI& e) override {
        m_calls += "U";
        return env_EnvBuilderI::AugmentUserSymbolProperties(e);
    }
    // These two leave no letter, so a call to either would not show up in the recorded order.
    void AddTrustedLocations(lsc_TrustDatabaseC*) override {}
    void AddExcludedLocations(lsc_TrustDatabaseC*) override {}
};

TEST(EnvBuilderTest, BaseOrderAndAnswers) {
    RecordingBuilderC b;
    env_EnvironmentC env;
    EXPECT_EQ(&env, &b.Augment(env));
    // Normal properties come first, then the trust database, then the single-valued security
    // properties, and user symbols last. AugmentSecurityProperties is not overridden and so leaves
    // no letter. The order is checked before the preliminary call below, so anything that call
    // recorded would not be noticed.
    EXPECT_EQ("NTSU", b.m_calls);
    EXPECT_EQ(&env, &b.AugmentPreliminaryProperties(env));
    // The base reports false from each form of Sync and from SyncThis; a builder that can
    // synchronise has to override them.
    EXPECT_FALSE(b.Sync(env));
    EXPECT_FALSE(b.Sync(env, StringArrayC()));
    EXPECT_FALSE(b.SyncThis(s("LogFile")));
}

TEST(EnvBuilderTest, AugmentWithListIsNotImplemented) {
    // The assertion ends the process, so the call runs in a child whose exit and log are examined
    // here. Returning 0 after the call makes a missing assertion visible: the exit code would then
    // be 0 and not 1.
    testsupport::AssertRunT run = testsupport::runAsserting("", [] {
        RecordingBuilderC b;
        env_EnvironmentC env;
        b.Augment(env, StringArrayC());
        return 0;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(1, run.code);
    EXPECT_NE(std::string::npos, run.log.find("Assertion (Not implemented) failed file envbld_i"))
        << run.log;
}

}  // namespace
