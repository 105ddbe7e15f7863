// The preference-name table: every constant's text, the counts, the crossed
// and shared texts, the option objects and the four name lists.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "envlib/env_Names.h"
#include "envlib/tests/EnvTestSupport.h"

namespace {

using envtest::str;

// Exactly one of the two pointers is set: string for a plain name constant, options for an option
// object. The code below uses the null one to tell the two kinds apart. The text field is the
// expected spelling from the name table, kept apart from what the constant itself holds.
struct NameT {
    const char* constant;
    std::string text;
    const StringC* string;
    const env_EnvOptsC* options;
};

// The include file is a list of macro calls, and the macros defined here decide what each row
// becomes. Text, list and lazy rows turn into initializers, while member rows expand to nothing.
// NameLists includes the same file with the opposite choice, so the macros must be undefined after
// each use.
const std::vector<NameT>& allNames() {
    static const std::vector<NameT> names = {
#define ENV_TEXT(c, t) {#c, t, &c, nullptr},
#define ENV_LIST(c, t) {#c, t, nullptr, &c},
#define ENV_LAZY(c, t) {#c, t, nullptr, &c},
#define ENV_MEMBER(l, c)
#include "envlib/tests/env_NamesAll.inc"
#undef ENV_TEXT
#undef ENV_LIST
#undef ENV_LAZY
#undef ENV_MEMBER
    };
    return names;
}

TEST(EnvNamesTest, CountsAndTexts) {
    size_t strings = 0;
    size_t options = 0;
    std::map<std::string, std::vector<std::string>> byText;
    for (const NameT& n : allNames()) {
        // An option object has no text of its own to compare, so its name stands in for it.
        const std::string text = n.string != nullptr ? str(*n.string) : str(n.options->Name());
        EXPECT_EQ(n.text, text) << n.constant;
        byText[text].push_back(n.constant);
        (n.string != nullptr ? strings : options) += 1;
    }
    // Adding or removing a name means changing these totals, even when its row in the include file
    // is right.
    EXPECT_EQ(566u, strings);
    EXPECT_EQ(16u, options);
    for (const auto& entry : byText) {
        // These two texts are shared on purpose: Full by c_sFullScanType and c_sFullMode,
        // ForceReboot by c_sForceReboot and c_sMalwareForceReboot. Elsewhere a second constant
        // with the same text would make two names reach one preference unnoticed.
        if (entry.first == "Full" || entry.first == "ForceReboot") {
            EXPECT_EQ(2u, entry.second.size()) << entry.first;
        } else {
            EXPECT_EQ(1u, entry.second.size()) << entry.first << " is spelt by " << entry.second[0]
                                               << " and " << entry.second.back();
        }
    }
}

// Several constants hold a text that their own name does not suggest. c_sCmdLineArgs is "ExeName"
// while c_sExecutable is "CmdLineArgs". Bringing a text into line with its constant would change
// which preference is looked up, so the pairs are pinned here by hand, apart from the include
// file.
TEST(EnvNamesTest, SpecialTexts) {
    const struct {
        const StringC& constant;
        const char* text;
    } cases[] = {{c_sInstallOnly, "DownloadOnly"},    {c_sPasswordList, "ServerAuthentication"},
                 {c_sCmdLineArgs, "ExeName"},         {c_sExecutable, "CmdLineArgs"},
                 {c_sForceReboot, "ForceReboot"},     {c_sMalwareForceReboot, "ForceReboot"},
                 {c_sFullScanType, "Full"},           {c_sFullMode, "Full"},
                 {c_sFixedSuffix, "Fixed"},           {c_sFxdSuffix, "Fxd"},
                 {c_sLoggingLevel, "LogLevel"},       {c_sTimeoutWait, "NetworkTimeout"},
                 {c_sUserLogonDomain, "UserLogonDomain"}, {c_sUserDomain, "UserDomain"},
                 {c_sComputerDomain, "ComputerDomain"},   {c_sDirSep, "/"},
                 {c_sNewLine, "\n"},                  {c_sEmpty, ""},
                 {c_sTrue, "True"},                   {c_sFalse, "False"},
                 {c_sYes, "Yes"},                     {c_sNo, "No"}};
    for (const auto& c : cases) EXPECT_EQ(c.text, str(c.constant));
    EXPECT_EQ(1u, c_sDirSep.length());
    EXPECT_TRUE(c_sEmpty.isEmpty());
    EXPECT_EQ("c_sMsiFailoverURLList", str(c_sMsiFailoverURLList.Name()));
}

// The first ten option objects make unique lists, the last six lazy values.
TEST(EnvNamesTest, OptionObjectsCreateTheirKinds) {
    std::vector<const env_EnvOptsC*> objects;
    for (const NameT& n : allNames()) {
        if (n.options != nullptr) objects.push_back(n.options);
    }
    // The loop tells lists from lazy values by position alone, so the number of objects is settled
    // first. The order is that of the rows in the include file; moving a row across the boundary
    // at 10 breaks the test.
    ASSERT_EQ(16u, objects.size());
    env_EnvironmentC env;
    for (size_t i = 0; i < objects.size(); ++i) {
        const env_EnvOptsC& o = *objects[i];
        const bool list = i < 10;
        EXPECT_EQ(list ? envtest::c_uUniqueList : env_EnvOptsC::lazy_evaluation, o.Options())
            << str(o.Name());
        // The first lookup creates the parameter, and the record passed in decides its kind and
        // its option bits.
        SxlEnvParamI& p = env.Get(o);
        EXPECT_EQ(o.Options(), p.GetOpts().Options());
        if (list) {
            EXPECT_TRUE(p.Add(envtest::s("a"), 0));
            EXPECT_TRUE(p.Add(envtest::s("b"), 0));
            // The refused duplicate must not be stored either, so the count stays at 2 after three
            // calls.
            EXPECT_FALSE(p.Add(envtest::s("a"), 0)) << "unique";
            EXPECT_EQ(2, p.Count());
        } else {
            // Set gives the lazy parameter a definite value and clears its lazy bit. A later Add
            // is refused because the parameter holds a single value, which is already there.
            p.Set(envtest::s("x"));
            EXPECT_FALSE(p.Add(envtest::s("y"), 0)) << "a single value";
            EXPECT_FALSE(p.GetOpts().IsSet(env_EnvOptsC::lazy_evaluation)) << "set ends laziness";
        }
    }
}

TEST(EnvNamesTest, NameLists) {
    // Here only the member rows produce code: each appends the address of its constant to the
    // vector named after its list, so file order becomes the expected order.
    std::map<std::string, std::vector<const StringC*>> members;
#define ENV_TEXT(c, t)
#define ENV_LIST(c, t)
#define ENV_LAZY(c, t)
#define ENV_MEMBER(l, c) members[#l].push_back(&c);
#include "envlib/tests/env_NamesAll.inc"
#undef ENV_TEXT
#undef ENV_LIST
#undef ENV_LAZY
#undef ENV_MEMBER
    const struct {
        const char* name;
        const StringC* const* list;
        size_t count;
    } lists[] = {{"c_asEnvList", c_asEnvList, 122},
                 {"c_asReadOnlyEnvList", c_asReadOnlyEnvList, 7},
                 {"c_asSecurityEnvList", c_asSecurityEnvList, 11},
                 {"c_asRebootEnvList", c_asRebootEnvList, 17}};
    for (const auto& l : lists) {
        // The lists end in a null pointer. The walk counts the entries before it, so a list
        // without that end would be read past its bounds.
        size_t n = 0;
        while (l.list[n] != nullptr) ++n;
        EXPECT_EQ(l.count, n) << l.name;
        ASSERT_EQ(members[l.name].size(), n) << l.name;
        // Addresses are compared, not texts, so swapping in another constant with the same
        // spelling, such as c_sFullMode for c_sFullScanType, is still caught.
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(members[l.name][i], l.list[i]) << l.name << i;
    }
    // These fixed points do not depend on the include file: the first entry, and the last ones at
    // index 121 of 122 and 16 of 17.
    EXPECT_EQ(&c_shttp_proxy, c_asEnvList[0]);
    EXPECT_EQ(&c_sPolicyStep, c_asEnvList[121]);
    EXPECT_EQ(&c_sRebootShowShutdown, c_asRebootEnvList[16]);
}

}  // namespace
