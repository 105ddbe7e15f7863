/*
 * Checks how preferences are read, expanded, locked and listed on top of an environment. Most
 * tests go through tables whose rows build their own PrefsT, fill its variables, do one read or
 * write and compare the text, so rows do not see one another's variables. Reads replace $(Name) by
 * that variable's value within limits on depth and size; writes first look for a companion
 * variable that locks the name. Arrays passed in or handed out belong to the caller, who deletes
 * them. The last test works on the current context instead and has to pair its Push with a Pop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testsupport/SlotTable.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/tests/PrefTestSupport.h"

namespace {

using envtest::c_uList;
using envtest::opts;
using preftest::array;
using preftest::PrefsT;
using preftest::s;
using preftest::str;
using StrV = std::vector<std::string>;

// Overloaded members have no single address, so these types choose the version for each slot. The
// overloads come in pairs, one taking a name and one taking an options record.
typedef void (EnvPreferencesC::*AddNameT)(StringC, StringC, BooleanT);
typedef void (EnvPreferencesC::*AddRecT)(const env_EnvOptsC&, StringC, BooleanT);
typedef void (EnvPreferencesC::*AddNameListT)(StringC, StringArrayC*, BooleanT);
typedef void (EnvPreferencesC::*AddRecListT)(const env_EnvOptsC&, StringArrayC*, BooleanT);
typedef StringC (EnvPreferencesC::*GetNameT)(StringC, BooleanT);
typedef StringC (EnvPreferencesC::*GetRecT)(const env_EnvOptsC&, BooleanT);
typedef StringArrayC* (EnvPreferencesC::*MultiNameT)(StringC, BooleanT);
typedef StringArrayC* (EnvPreferencesC::*MultiRecT)(const env_EnvOptsC&, BooleanT);
typedef BooleanT (EnvPreferencesC::*TestNameT)(StringC);
typedef BooleanT (EnvPreferencesC::*TestRecT)(const env_EnvOptsC&);
typedef BooleanT (EnvPreferencesC::*BoolNameT)(StringC, BooleanT);
typedef BooleanT (EnvPreferencesC::*BoolRecT)(const env_EnvOptsC&, BooleanT);
typedef void (EnvPreferencesC::*RemoveNameT)(StringC);
typedef void (EnvPreferencesC::*RemoveRecT)(const env_EnvOptsC&);

// The array order is the expected layout: its 25 functions fill slots 2 to 26. Moving or inserting
// a virtual function in the class shifts the slots behind it and fails here.
TEST(EnvPreferences, SlotOrder) {
    const testsupport::SlotT slots[] = {
        SLOT_AS(EnvPreferencesC, AddValue, AddNameT),
        SLOT_AS(EnvPreferencesC, AddValue, AddRecT),
        SLOT_AS(EnvPreferencesC, AddValue, AddNameListT),
        SLOT_AS(EnvPreferencesC, AddValue, AddRecListT),
        SLOT_AS(EnvPreferencesC, GetValue, GetNameT),
        SLOT_AS(EnvPreferencesC, GetValue, GetRecT),
        SLOT_AS(EnvPreferencesC, GetMultiValue, MultiNameT),
        SLOT_AS(EnvPreferencesC, GetMultiValue, MultiRecT),
        SLOT(EnvPreferencesC, Substitute),
        SLOT(EnvPreferencesC, GetOption),
        SLOT(EnvPreferencesC, SetOption),
        SLOT(EnvPreferencesC, NumOptions),
        SLOT_AS(EnvPreferencesC, IsEmpty, TestNameT),
        SLOT_AS(EnvPreferencesC, IsEmpty, TestRecT),
        SLOT_AS(EnvPreferencesC, Exists, TestNameT),
        SLOT_AS(EnvPreferencesC, Exists, TestRecT),
        SLOT(EnvPreferencesC, GetResolve),
        SLOT(EnvPreferencesC, SetResolve),
        SLOT(EnvPreferencesC, GetEmptyIfNotExist),
        SLOT(EnvPreferencesC, SetEmptyIfNotExist),
        SLOT_AS(EnvPreferencesC, GetBoolean, BoolNameT),
        SLOT_AS(EnvPreferencesC, GetBoolean, BoolRecT),
        SLOT_AS(EnvPreferencesC, Remove, RemoveNameT),
        SLOT_AS(EnvPreferencesC, Remove, RemoveRecT),
        SLOT(EnvPreferencesC, SetCurrent),
    };
    testsupport::expectSlots(slots, sizeof slots / sizeof slots[0], 2);  // after the destructors
    // An answer of -1 stands for a function without a slot, so ResolveValue and IsFixed must stay
    // non-virtual.
    EXPECT_EQ(testsupport::vtableSlot(&EnvPreferencesC::ResolveValue), -1);
    EXPECT_EQ(testsupport::vtableSlot(&EnvPreferencesC::IsFixed), -1);
    EXPECT_EQ(str(EnvPreferencesC::c_True), "True");
    EXPECT_EQ(str(EnvPreferencesC::c_False), "False");
}

struct ExpandCaseT {
    const char* m_title;
    std::vector<std::pair<std::string, std::string>> m_vars;
    std::string m_read;      // the variable read, or text to Substitute when it starts with '='
    // With true, a reference to a missing variable vanishes from the text; with false, it stays as
    // written.
    bool m_emptyIfMissing;
    std::string m_expected;
};

// Builds variables that refer to one another in a row. chain(3) gives V1="$(V2)", V2="$(V3)" and
// V3="end"; chain(1) gives V1="end" alone.
std::vector<std::pair<std::string, std::string>> chain(int links) {
    std::vector<std::pair<std::string, std::string>> vars;
    for (int i = 1; i < links; ++i) {
        vars.push_back({"V" + std::to_string(i), "$(V" + std::to_string(i + 1) + ")"});
    }
    vars.push_back({"V" + std::to_string(links), "end"});
    return vars;
}

// A reference runs from "$(" to the first ")", so $(A$(B)) asks for the name "A$(B" and leaves one
// ")" behind: "n)". Inserted text is scanned together with what follows it: "x$(" put before "C)"
// becomes $(C) and gives "xc".
TEST(EnvPreferences, Expansion) {
    // A variable that refers to itself, in whatever case, keeps that reference as text, which ends
    // the loop, and scanning goes on behind it. Ten levels still resolve; the eleventh is beyond
    // the limit, and the result is empty.
    const ExpandCaseT cases[] = {
        {"reference", {{"LogDir", "/var/x"}, {"LogFile", "$(LogDir)/a.log"}}, "LogFile", true,
         "/var/x/a.log"},
        {"missing is empty", {{"A", "x$(Missing)y"}}, "A", true, "xy"},
        {"missing stays", {{"A", "x$(Missing)y"}}, "A", false, "x$(Missing)y"},
        {"self reference", {{"A", "a$(a)b"}}, "A", true, "a$(a)b"},
        {"ten levels", chain(10), "V1", true, "end"},
        {"eleven levels", chain(11), "V1", true, ""},
        {"no closing parenthesis", {{"A", "$(B"}, {"B", "q"}}, "A", true, "$(B"},
        {"nested parentheses", {{"A", "$(A$(B))"}, {"A$(B", "n"}, {"B", "q"}}, "A", true, "n)"},
        {"substitute twice", {{"B", "q"}}, "=$(B)-$(B)", true, "q-q"},
        {"inner self reference", {{"A", "$(B)"}, {"B", "x$(B)"}}, "A", true, "x$(B)"},
        {"inner self reference, read itself", {{"A", "$(B)"}, {"B", "x$(B)"}}, "B", true, "x$(B)"},
        {"deeper self reference", {{"A", "<$(B)>"}, {"B", "$(C)"}, {"C", "y$(c)"}}, "A", true,
         "<y$(c)>"},
        {"kept then a real one", {{"A", "$(B)$(D)"}, {"B", "x$(B)"}, {"D", "d"}}, "A", true,
         "x$(B)d"},
        {"missing inside inserted text", {{"A", "$(B)!"}, {"B", "$(M)"}}, "A", false, "$(M)!"},
        {"unclosed insertion closes outside", {{"A", "$(B)C)"}, {"B", "x$("}, {"C", "c"}}, "A",
         true, "xc"},
        // The inner scan steps over $(N) after the empty $(M); the outer one
        // finds it in N's own text and leaves it.
        {"stepped-over self reference", {{"N", "a$(M)$(N)"}}, "=$(N)", true, "a$(N)"},
        {"stepped-over self reference, read", {{"N", "a$(M)$(N)"}}, "N", true, "a$(N)"},
        {"stepped-over self reference, deeper", {{"A", "<$(N)>"}, {"N", "a$(M)$(N)"}}, "A", true,
         "<a$(N)>"},
    };
    for (const ExpandCaseT& c : cases) {
        PrefsT p;
        for (const auto& v : c.m_vars) p.set(v.first, v.second);
        // Set in every row, so the expected text does not depend on the default of this switch.
        p.m_prefs.SetEmptyIfNotExist(c.m_emptyIfMissing);
        // The "=" is a mark of the table and is cut off: "=$(N)" expands the text $(N) directly,
        // while "N" reads the variable.
        const std::string got = c.m_read[0] == '='
                                    ? str(p.m_prefs.Substitute(s(c.m_read.substr(1))))
                                    : p.get(c.m_read);
        EXPECT_EQ(got, c.m_expected) << c.m_title;
    }
}

TEST(EnvPreferences, RawReadsAndResolveSwitch) {
    PrefsT p;
    p.set("LogDir", "/var/x");
    p.set("LogFile", "$(LogDir)/a.log");
    EXPECT_EQ(p.get("LogFile", false), "$(LogDir)/a.log");
    // Switching resolving off makes a normal read answer the raw text, as the explicit false did
    // one line earlier.
    p.m_prefs.SetResolve(0);
    EXPECT_EQ(p.get("LogFile"), "$(LogDir)/a.log");
    // Substitute expands whatever the flag says.
    EXPECT_EQ(str(p.m_prefs.Substitute(s("$(LogDir)"))), "/var/x");
    // A raw read of a missing name creates it; a resolved one does not.
    p.m_prefs.SetResolve(1);
    // The resolved read has to come first: the raw read below creates the name, and Exists could
    // then no longer show that this one did not.
    EXPECT_EQ(p.get("Nothing"), "");
    EXPECT_FALSE(p.m_prefs.Exists(s("Nothing")));
    EXPECT_EQ(p.get("Nothing", false), "");
    // Asked in capitals, since names match whatever their case.
    EXPECT_TRUE(p.m_prefs.Exists(s("NOTHING")));
}

TEST(EnvPreferences, GrowingExpansionStaysBounded) {
    // Each level doubles the text: 2^9 copies of 3000 characters would be
    // 1.5 MB; V1 stops after its first reference, with the second in place.
    PrefsT p;
    p.set("V10", std::string(3000, 'x'));
    // V9 holds two references to V10 and so gives 6000 characters. The text doubles on the way
    // down to V2, which gives 256 * 3000 = 768000; a second copy of it in V1 would make 1536000.
    for (int i = 1; i < 10; ++i) {
        const std::string next = "$(V" + std::to_string(i + 1) + ")";
        p.set("V" + std::to_string(i), next + next);
    }
    const std::string got = p.get("V1");
    EXPECT_EQ(got, std::string(256 * 3000, 'x') + "$(V2)");
}

TEST(EnvPreferences, ManySmallInsertionsStayBounded) {
    // Each V<i> reads "a$(V<i+1>)$(V<i+1>)" after its empty $(M)s, which the
    // inner scans step over; the outer scan then expands 2^40 small texts
    // one by one. The expansion stops long before, within its limits.
    PrefsT p;
    const int count = 40;
    for (int i = 1; i < count; ++i) {
        const std::string next = "$(V" + std::to_string(i + 1) + ")";
        p.set("V" + std::to_string(i), "a$(M)" + next + "$(M)" + next);
    }
    p.set("V" + std::to_string(count), "z");
    // The missing M has to vanish for the inner scans to step over the references as described;
    // left as text it would give another expansion.
    p.m_prefs.SetEmptyIfNotExist(1);
    const std::string got = str(p.m_prefs.Substitute(s("$(V1)")));
    EXPECT_LE(got.size(), 1u << 20);
    // Each level puts one "a" in front before it goes deeper, so four in a row show that the
    // expansion got at least four levels down before it stopped.
    EXPECT_EQ(got.compare(0, 4, "aaaa"), 0) << got.substr(0, 40);
    // A reference still in the text shows that the expansion was cut short and did not run to its
    // end.
    EXPECT_NE(got.find("$(V"), std::string::npos);
}

// The words yes, true, no and false decide, in whatever case. Other text, "1" and the empty string
// among it, gives the default, so "1" appears with both defaults and answers each of them.
TEST(EnvPreferences, Booleans) {
    const struct {
        const char* m_text;
        bool m_default;
        bool m_expected;
    } cases[] = {{"yes", false, true}, {"TRUE", false, true}, {"No", true, false},
                 {"false", true, false}, {"1", false, false}, {"1", true, true},
                 {"", true, true}};
    for (const auto& c : cases) {
        PrefsT p;
        p.set("B", c.m_text);
        EXPECT_EQ(p.m_prefs.GetBoolean(s("B"), c.m_default) != 0, c.m_expected) << c.m_text;
    }
    PrefsT p;
    p.set("T", "$(Y)");
    p.set("Y", "Yes");
    // The reference is expanded before the words are compared: T gives "$(Y)", then "Yes", then
    // true.
    EXPECT_TRUE(p.m_prefs.GetBoolean(s("T"), 0));
    EXPECT_TRUE(p.m_prefs.GetBoolean(s("Missing"), 1));
}

// The row writes "new" to m_name, with or without the override, and m_expected is what a read
// finds afterwards.
struct LockCaseT {
    const char* m_title;
    std::vector<std::pair<std::string, std::string>> m_vars;
    std::string m_name;
    bool m_override;
    std::string m_expected;
};

// A write without override is refused when the variable exists and its name plus "Fixed" or "Fxd"
// holds a word for true. A Fixed of False does not end the search, so a Fxd of True still locks. A
// marker that is itself set keeps its value, whatever that is; "Fxd" alone has no name in front
// and counts as an ordinary variable.
TEST(EnvPreferences, Locks) {
    const LockCaseT cases[] = {
        {"fixed", {{"X", "old"}, {"XFixed", "True"}}, "X", false, "old"},
        {"fixed, overridden", {{"X", "old"}, {"XFixed", "True"}}, "X", true, "new"},
        {"missing is never locked", {{"XFixed", "True"}}, "X", false, "new"},
        {"Fxd No, Fixed missing", {{"X", "old"}, {"XFxd", "No"}}, "X", false, "new"},
        {"Fixed False, Fxd True", {{"X", "old"}, {"XFixed", "False"}, {"XFxd", "True"}}, "X",
         false, "old"},
        {"one does not lock", {{"X", "old"}, {"XFixed", "1"}}, "X", false, "new"},
        {"marker through a reference", {{"X", "old"}, {"XFixed", "$(L)"}, {"L", "yes"}}, "X",
         false, "old"},
        {"a marker is fixed once set", {{"XFixed", "False"}}, "XFixed", false, "False"},
        {"a short name is no marker", {{"Fxd", "a"}}, "Fxd", false, "new"},
        {"marker in another case", {{"xfxd", "a"}}, "xFXD", false, "a"},
    };
    for (const LockCaseT& c : cases) {
        PrefsT p;
        for (const auto& v : c.m_vars) p.set(v.first, v.second);
        p.m_prefs.AddValue(s(c.m_name), s("new"), c.m_override);
        EXPECT_EQ(p.get(c.m_name), c.m_expected) << c.m_title;
    }
}

// Adding an array replaces the old values, except that an element naming the variable itself
// stands for them: {a, b} with {c, $(NAME)} becomes {c, a, b}. For a missing variable that element
// adds nothing.
TEST(EnvPreferences, ListSplicing) {
    const struct {
        const char* m_title;
        StrV m_before;   // empty: no variable
        bool m_locked;
        bool m_override;
        StrV m_added;
        StrV m_expected;
    } cases[] = {
        {"self reference splices the old values", {"a", "b"}, false, false, {"c", "$(NAME)"},
         {"c", "a", "b"}},
        {"replaces", {"a", "b"}, false, false, {"c"}, {"c"}},
        {"locked, overridden", {"a", "b"}, true, true, {"c"}, {"c"}},
        {"locked", {"a", "b"}, true, false, {"c"}, {"a", "b"}},
        {"missing variable", {}, false, false, {"$(Name)", "z"}, {"z"}},
    };
    for (const auto& c : cases) {
        PrefsT p;
        // An empty m_before leaves the variable out entirely, which is a different case from a
        // list without values.
        if (!c.m_before.empty()) p.setList("Name", c.m_before);
        if (c.m_locked) p.set("NameFixed", "True");
        StringArrayC* added = array(c.m_added);
        p.m_prefs.AddValue(opts("Name", c_uList), added, c.m_override);
        // AddValue leaves the array with the caller, so it is deleted here after the call.
        delete added;
        EXPECT_EQ(p.list(opts("Name", c_uList)), c.m_expected) << c.m_title;
    }
    // A single-valued record keeps the last value.
    PrefsT p;
    // The values go in one after the other and a single-valued variable has room for one, so q
    // replaces p.
    StringArrayC* added = array({"p", "q"});
    p.m_prefs.AddValue(s("S"), added, 0);
    delete added;
    EXPECT_EQ(p.get("S"), "q");
}

TEST(EnvPreferences, MultiValuesEmptinessAndOptions) {
    PrefsT p;
    // A missing name still gives an array, with no elements, and the caller has to delete it like
    // any other.
    StringArrayC* none = p.m_prefs.GetMultiValue(s("Missing"), 1);
    EXPECT_EQ(none->size(), 0u);
    delete none;
    EXPECT_FALSE(p.m_prefs.Exists(s("Missing")));

    p.set("Y", "y");
    p.setList("L", {"x", "$(Y)"});
    EXPECT_EQ(p.list(opts("L", c_uList)), (StrV{"x", "y"}));
    p.set("Empty", "");
    // A single value that is empty counts as no value, so the array has no elements instead of one
    // empty string.
    EXPECT_EQ(p.list(opts("Empty")), StrV{});
    p.set("One", "$(Y)");
    EXPECT_EQ(p.list(opts("One")), StrV{"y"});

    EXPECT_TRUE(p.m_prefs.IsEmpty(s("Missing")));
    p.set("Ref", "$(Missing)");
    // The expanded text decides: Ref holds "$(Missing)", which comes out as nothing.
    EXPECT_TRUE(p.m_prefs.IsEmpty(s("Ref")));
    p.setList("NoValues", {});
    // A list variable that exists without values is not reported as empty; code that needs the
    // number of values has to read the list.
    EXPECT_FALSE(p.m_prefs.IsEmpty(opts("NoValues", c_uList)));

    p.set("M", "a");
    // Giving M the list options first lets the Add below keep "a" and append "b", where a single
    // value would refuse it.
    p.m_prefs.SetOption(s("M"), c_uList);
    p.m_env.Get(opts("M")).Add(s("b"), 0);
    EXPECT_EQ(p.list(opts("M", c_uList)), (StrV{"a", "b"}));
    const size_t count = p.m_prefs.NumOptions();
    p.m_prefs.Remove(s("m"));
    // The second Remove finds no such name and does nothing, so the count goes down by one and not
    // by two.
    p.m_prefs.Remove(s("m"));
    EXPECT_EQ(p.m_prefs.NumOptions(), count - 1);
}

TEST(EnvPreferences, BindsTheCurrentContext) {
    envtest::ContextChainT contexts(0);
    // Without an environment of its own the object works on that of the current context, as the
    // read through SXContextC shows.
    EnvPreferencesC prefs(nullptr);
    prefs.AddValue(s("Bound"), s("here"), 0);
    EXPECT_EQ(str(SXContextC::Current().GetEnv().Get(opts("Bound")).Get()), "here");
    SXContextC::Current().Push();
    // Binds the object to the context that Push has just made current, so the next write is
    // expected there.
    prefs.SetCurrent();
    prefs.AddValue(s("Bound"), s("pushed"), 0);
    EXPECT_EQ(str(SXContextC::Current().GetEnv().Get(opts("Bound")).Get()), "pushed");
    // Matches the Push above, so the context stack is back at its former depth before the chain
    // helper is destroyed.
    SXContextC::Current().Pop();
}

}  // namespace
