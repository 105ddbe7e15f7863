// test-unit: alone (file-local names shared with other tests)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/testsupport/SlotTable.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/tests/PrefTestSupport.h"

namespace {

using envtest::c_uList;
using envtest::opts;
using preftest::s;
using preftest::str;
using StrV = std::vector<std::string>;
typedef EnvMSWPreferencesC MswT;

// The fixture's attach and the direct read-back at the end of SetToRegistryJoinsExpandedValues
// both go through here, so files are attached to the same registry object that the tests later
// check.
ConfRegistryI* registry() { return getConfiguration(1)->registry(); }

// Product and policy INI files in a temporary folder, attached under the
// product's and the default policy root's parents.
class RegistryPrefsTest : public ::testing::Test {
  protected:
    // Section names in the text are relative to the parent key. "[Corvane\\Common]" therefore
    // lands at HKLM\Software\Corvane Corp\Corvane\Common, which is what GetProductKey builds for
    // the Common branch. The file name is fixed, so a test that calls this twice must pass a
    // different folder each time; a null folder means the fixture's own.
    void product(const std::string& text, const cmntest::TempDirT* dir = nullptr) {
        attach(dir, "product.ini", "Software\\Corvane Corp", text);
    }
    // The same section names as in product() work here, because only the parent differs:
    // "[Corvane\\Common]" becomes HKLM\Software\Policies\Corvane Corp\Corvane\Common. That matches
    // GetProductAlternateKey only while no alternate hive preference is set in the current
    // context's environment.
    void policy(const std::string& text, const cmntest::TempDirT* dir = nullptr) {
        attach(dir, "policy.ini", "Software\\Policies\\Corvane Corp", text);
    }
    // Every attach names a new file: the store refuses one attached before.
    void attach(const cmntest::TempDirT* dir, const std::string& name, const std::string& parent,
                const std::string& text) {
        const std::string path = (dir != nullptr ? *dir : m_dir).file(name);
        // A failed ASSERT leaves only this function, not the test that called it. The test then
        // carries on with the file missing, so look at the first failure reported here before the
        // value mismatches that follow it.
        ASSERT_TRUE(cmntest::writeFile(path, text));
        ASSERT_EQ(registry()->AddIniFile(s(path), s("HKLM"), s(parent)), 0);
    }
    std::string value(const std::string& name) {
        return envtest::value(m_env, name.c_str());
    }

    // Policy key paths read the current task context's environment.
    envtest::ContextChainT m_contexts{0};
    cmntest::TempDirT m_dir;
    // Tests hand this environment to the preference objects explicitly; it is not the one the
    // policy paths are read from. Being declared after the context chain, it is built later and
    // destroyed earlier than the chain.
    env_EnvironmentC m_env;
};

// Gives "L" and "U" lists, everything else plain.
class ListSupplierC : public EnvPreferencesC {
  public:
    using EnvPreferencesC::EnvPreferencesC;
    // The name match ignores case, and the returned record keeps the caller's spelling. An MswT
    // given this object as its second argument takes its records from here during a branch load,
    // which is how the tests turn L and U into lists while S stays one text.
    env_EnvOptsC GetOption(StringC p_Option) override {
        const bool list = p_Option.equalCI(s("L")) || p_Option.equalCI(s("U"));
        return env_EnvOptsC(p_Option, list ? c_uList : env_EnvOptsC::options_default);
    }
};

// SLOT_AS needs the exact signature to pick one overload, so there is one typedef per parameter
// shape. The source is given as key text, as an open key handle, or as a branch name with a
// BooleanT that selects the machine or user hive. The value is given by plain name or by option
// record. ValKeyNameT and the three after it serve both reading and writing.
typedef JexResultT (MswT::*GetKeyT)(StringC, StringC);
typedef JexResultT (MswT::*GetHandleT)(ConfRegKeyT, StringC);
typedef JexResultT (MswT::*GetBranchT)(StringC, BooleanT, StringC);
typedef JexResultT (MswT::*ValKeyNameT)(StringC, StringC, StringC);
typedef JexResultT (MswT::*ValHandleNameT)(ConfRegKeyT, StringC, StringC);
typedef JexResultT (MswT::*ValKeyRecT)(StringC, const env_EnvOptsC&, StringC);
typedef JexResultT (MswT::*ValHandleRecT)(ConfRegKeyT, const env_EnvOptsC&, StringC);
typedef JexResultT (MswT::*ValBranchRecT)(StringC, BooleanT, const env_EnvOptsC&, StringC);
typedef JexResultT (MswT::*ValBranchNameT)(StringC, BooleanT, StringC, StringC);

// The rows must stay in vtable order. Callers built against the class reach these methods by slot
// number, so a virtual inserted or moved ahead of them would silently redirect calls. For the
// branch forms of GetValueFromRegistry the record overload comes before the name overload, the
// reverse of the key and handle forms.
TEST(EnvMSWPreferences, SlotOrder) {
    const testsupport::SlotT slots[] = {
        SLOT_AS(MswT, GetFromRegistry, GetKeyT),
        SLOT_AS(MswT, GetFromRegistry, GetHandleT),
        SLOT_AS(MswT, GetFromRegistry, GetBranchT),
        SLOT_AS(MswT, GetValueFromRegistry, ValKeyNameT),
        SLOT_AS(MswT, GetValueFromRegistry, ValHandleNameT),
        SLOT_AS(MswT, GetValueFromRegistry, ValKeyRecT),
        SLOT_AS(MswT, GetValueFromRegistry, ValHandleRecT),
        SLOT_AS(MswT, GetValueFromRegistry, ValBranchRecT),
        SLOT_AS(MswT, GetValueFromRegistry, ValBranchNameT),
        SLOT_AS(MswT, SetToRegistry, ValKeyNameT),
        SLOT_AS(MswT, SetToRegistry, ValHandleNameT),
        SLOT_AS(MswT, SetToRegistry, ValKeyRecT),
        SLOT_AS(MswT, SetToRegistry, ValHandleRecT),
    };
    // The 13 rows are expected to fill slots 27 to 39 without a gap.
    testsupport::expectSlots(slots, sizeof slots / sizeof slots[0], 27);
    // SetCurrent sits directly before the block, so a virtual slipped in between the two would
    // fail one of these checks.
    EXPECT_EQ(testsupport::vtableSlot(&MswT::SetCurrent), 26);
}

// A relative path carries its own leading backslash. Joining is therefore plain concatenation, and
// a branch that resolves to the root leaves no trailing separator on the product key.
TEST(EnvMSWPreferences, BranchTable) {
    const struct {
        const char* m_branch;
        const char* m_relative;
    } rows[] = {
        {"Root", ""},
        {"Common", "\\Common"},
        {"Rules", "\\Common\\Rules"},
        {"CommonDownloadSettings", "\\Common\\DownloadSettings"},
        {"CommonUploadSettings", "\\Common\\UploadSettings"},
        {"CommonRun", "\\Common\\Run"},
        {"CommonRunOnce", "\\Common\\RunOnce"},
        {"Relaunch", "\\Relaunch\\CurrentVersion"},
        {"ListeningAgent", "\\Listening Agent\\CurrentVersion"},
        {"MasterService", "\\Master Service\\CurrentVersion"},
        {"InstallationAgent", "\\Launcher\\CurrentVersion"},
        {"InventoryAgent", "\\Tracker\\CurrentVersion"},
        {"UsageAgent", "\\Usage Agent\\CurrentVersion"},
        {"SchedulingAgent", "\\Schedule Agent\\CurrentVersion"},
        {"PolicyAgent", "\\Policy Client\\CurrentVersion"},
        {"PolicySDK", "\\Policy SDK\\CurrentVersion"},
        {"UploadingAgent", "\\Uploader\\CurrentVersion"},
        {"SelectionAgent", "\\Selector\\CurrentVersion"},
        {"FailoverPlugin", "\\PathRank\\CurrentVersion"},
        {"DistributionAgent", "\\Replication Agent\\CurrentVersion"},
        {"DistributionLocations", "\\DeploymentLocations\\CurrentVersion"},
        {"WarehousePolicy", "\\Policy\\CurrentVersion"},
        {"WarehousePolicyDistributor", "\\Policy Distributor\\CurrentVersion"},
        {"WarehousePolicyMigrator", "\\Policy Migrator\\CurrentVersion"},
        {"SecurityAgent", "\\Security Agent\\CurrentVersion"},
        {"SecurityService", "\\Security Service\\CurrentVersion"},
        // Unknown names, and known ones in another case, are the root.
        {"CommonRules", ""},
        {"inventoryagent", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(str(MswT::GetProductRelativeSubKey(s(row.m_branch))), row.m_relative) << row.m_branch;
        // The same row is checked twice, alone and behind the machine prefix. Rules, for example,
        // gives \Common\Rules and then HKLM\Software\Corvane Corp\Corvane\Common\Rules.
        EXPECT_EQ(str(MswT::GetProductKey(s(row.m_branch), MswT::s_AllUsers)),
                  std::string("HKLM\\Software\\Corvane Corp\\Corvane") + row.m_relative);
    }
    // The second argument changes only the hive prefix; the path below it is the same for machine
    // and user.
    EXPECT_EQ(str(MswT::GetProductKey(MswT::s_InventoryAgent, MswT::s_CurrentUser)),
              "HKCU\\Software\\Corvane Corp\\Corvane\\Tracker\\CurrentVersion");
    // The constant's text is "Rules", not "CommonRules", which is why the table lists
    // "CommonRules" among the unknown names that fall back to the root.
    EXPECT_EQ(str(MswT::s_CommonRules), "Rules");
    // The subkey form is the product key without the hive prefix, ready for calls that take the
    // hive as a separate argument.
    EXPECT_EQ(str(MswT::GetProductSubkey(MswT::s_Common)), "Software\\Corvane Corp\\Corvane\\Common");
}

TEST(EnvMSWPreferences, AlternateHive) {
    // The static key builders take no environment argument and read the current context's, so a
    // context has to exist before the first call and the preferences must be set on that
    // environment.
    envtest::ContextChainT contexts(0);
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    EXPECT_EQ(str(MswT::GetProductAlternateKey(MswT::s_Common, MswT::s_AllUsers)),
              "HKLM\\Software\\Policies\\Corvane Corp\\Corvane\\Common");
    env.Get(opts("Base")).Set(s("Software\\X"));
    // The preference replaces the whole policy root, company and product parts included, and only
    // the branch path is added after it. Its references are expanded when the key is built:
    // $(Base) gives Software\X, and the Common branch makes HKLM\Software\X\Common.
    env.Get(opts("MachineAlternateRegistryHive")).Set(s("$(Base)"));
    EXPECT_EQ(str(MswT::GetProductAlternateKey(MswT::s_Common, MswT::s_AllUsers)),
              "HKLM\\Software\\X\\Common");
    // The user hive has its own preference.
    EXPECT_EQ(str(MswT::GetProductAlternateKey(MswT::s_Root, MswT::s_CurrentUser)),
              "HKCU\\Software\\Policies\\Corvane Corp\\Corvane");
    // Unlike the key form, the subkey form has no HKCU prefix, and the root branch adds nothing,
    // so the preference's text comes back unchanged.
    env.Get(opts("UserAlternateRegistryHive")).Set(s("Software\\U"));
    EXPECT_EQ(str(MswT::GetProductAlternateSubKey(MswT::s_Root, MswT::s_CurrentUser)),
              "Software\\U");
    env.Get(opts("MachineAlternateRegistryHive")).Set(s(""));
    EXPECT_EQ(str(MswT::GetProductAlternateSubKey(MswT::s_InventoryAgent, MswT::s_AllUsers)),
              "Software\\Policies\\Corvane Corp\\Corvane\\Tracker\\CurrentVersion");
}

TEST_F(RegistryPrefsTest, LocksAlongTheSources) {
    // Each case runs one value through its sources in order: default, product key, policy key,
    // command line. A marker blocks the sources after the one that set it. In the first case the
    // product sets A with LogLevelFixed=True, so policy B and command line C are both refused. In
    // the case with a default X and no default marker, the product's A still replaces X, because
    // the product's own marker arrives with A and binds only what comes later.
    const struct {
        const char* m_title;
        std::string m_default;  // "" for none; else the LogLevel default
        std::string m_product;
        std::string m_policy;
        std::string m_level;    // LogLevel afterwards ("-" when missing)
        std::string m_marker;   // LogLevelFixed afterwards ("-" when missing)
    } cases[] = {
        {"product marker locks the policy value", "",
         "LogLevel=A\nLogLevelFixed=True\n", "LogLevel=B\n", "A", "True"},
        {"policy replaces product", "", "LogLevel=A\n", "LogLevel=B\n", "B", "-"},
        {"Fxd marker", "", "LogLevel=A\nLogLevelFxd=yes\n", "LogLevel=B\nLogLevelFxd=No\n", "A",
         "-"},
        {"a marker is fixed once set", "", "LogLevel=A\nLogLevelFixed=False\n",
         "LogLevel=B\nLogLevelFixed=True\n", "B", "False"},
        {"one does not lock", "", "LogLevel=A\nLogLevelFixed=1\n", "LogLevel=B\n", "B", "1"},
        {"a marker alone loads nothing", "", "", "LogLevelFixed=True\n", "-", "-"},
        {"a key's own marker does not lock its value", "X", "LogLevel=A\nLogLevelFixed=True\n",
         "", "A", "True"},
        {"a default marker locks the product value", "X;True", "LogLevel=A\n", "LogLevel=B\n",
         "X", "True"},
    };
    for (const auto& c : cases) {
        // The two file names repeat in every case, so each case needs a folder of its own to give
        // the store paths it has not seen. The section repeats as well: for the second case to
        // read no LogLevelFixed, the marker from the first case's product file must no longer show
        // through.
        cmntest::TempDirT dir;
        product("[Corvane\\Common]\n" + c.m_product, &dir);
        policy("[Corvane\\Common]\n" + c.m_policy, &dir);
        // A new environment per case keeps a marker loaded by one case from locking the values of
        // the next.
        env_EnvironmentC env;
        if (!c.m_default.empty()) {
            const size_t cut = c.m_default.find(';');
            // "X;True" splits at position 1 into the value X and the marker True. With no
            // semicolon the cut is npos, so substr takes the whole text and no marker is set.
            env.Get(opts("LogLevel")).Set(s(c.m_default.substr(0, cut)));
            if (cut != std::string::npos) {
                env.Get(opts("LogLevelFixed")).Set(s(c.m_default.substr(cut + 1)));
            }
        }
        MswT prefs(&env);
        // One branch load reads the product key first and the policy key after it; that order is
        // what lets a product marker hold back the policy value.
        EXPECT_EQ(prefs.GetFromRegistry(MswT::s_Common, MswT::s_AllUsers, s(",;")), 0);
        // Existence is asked first, so a parameter that was never created shows as "-" and cannot
        // be mistaken for one with an empty value.
        auto read = [&](const char* name) {
            return env.Exists(s(name)) ? envtest::value(env, name) : std::string("-");
        };
        EXPECT_EQ(read("LogLevel"), c.m_level) << c.m_title;
        EXPECT_EQ(read("LogLevelFixed"), c.m_marker) << c.m_title;
        // The command line comes last and meets the same lock.
        prefs.AddValue(s("LogLevel"), s("C"), 0);
        // The lock can come from either marker spelling, but the case table records only
        // LogLevelFixed, so the Fxd one is read here. The comparisons are exact; a new case whose
        // locking marker is spelt another way has to be added to this condition.
        const bool locked = c.m_marker == "True" || read("LogLevelFxd") == "yes";
        EXPECT_EQ(read("LogLevel"), locked ? c.m_level : "C") << c.m_title;
    }
}

TEST_F(RegistryPrefsTest, ListsAndSeparators) {
    product(
        "[Corvane\\Tracker\\CurrentVersion]\nL=a; b,,c\nS=a; b,,c\n"
        "[Corvane\\Common]\nU=x,y\n");
    // The supplier and the loader share one environment; the supplier only decides which kind of
    // parameter each loaded name becomes.
    ListSupplierC supplier(&m_env);
    MswT prefs(&m_env, &supplier);
    // Each character of ",;" separates on its own. For L, "a; b,,c" is cut at the semicolon and at
    // both commas, the blank before b is dropped and so is the empty piece between the commas,
    // leaving a, b and c. S has a plain record, so its text is stored uncut.
    EXPECT_EQ(prefs.GetFromRegistry(MswT::s_Common, MswT::s_AllUsers, s(",;")), 0);
    EXPECT_EQ(prefs.GetFromRegistry(MswT::s_InventoryAgent, MswT::s_AllUsers, s(",;")), 0);
    EnvPreferencesC reader(&m_env);
    auto list = [&](const char* name) {
        // The array belongs to the caller, so it is copied into plain strings and then deleted.
        StringArrayC* values = reader.GetMultiValue(opts(name, c_uList), 1);
        StrV out = preftest::strings(values);
        delete values;
        return out;
    };
    EXPECT_EQ(list("L"), (StrV{"a", "b", "c"}));
    EXPECT_EQ(value("S"), "a; b,,c");
    EXPECT_EQ(list("U"), (StrV{"x", "y"}));

    // By name, the record comes from the object's own GetOption: no list.
    env_EnvironmentC other;
    // A second environment is needed because L already exists as a list in m_env, which would hide
    // the kind this read gives it.
    MswT own(&other, &supplier);
    EXPECT_EQ(own.GetValueFromRegistry(MswT::s_InventoryAgent, MswT::s_AllUsers, s("L"), s(",;")), 0);
    EXPECT_EQ(envtest::value(other, "L"), "a; b,,c");
}

TEST_F(RegistryPrefsTest, ListSplicesEarlierSource) {
    product("[Corvane\\Common]\nL=$(L);c\n");
    ListSupplierC supplier(&m_env);
    // Both values stay because the supplier's record for L is a list. The file's "$(L);c" is then
    // cut into "$(L)" and "c", and the reference is replaced by the entries already present as
    // separate items, in their old order, giving a, b, c and not one joined text.
    supplier.AddValue(s("L"), s("a"), 0);
    supplier.AddValue(s("L"), s("b"), 0);
    MswT prefs(&m_env, &supplier);
    prefs.GetFromRegistry(MswT::s_Common, MswT::s_AllUsers, s(",;"));
    StringArrayC* values = supplier.GetMultiValue(s("L"), 1);
    EXPECT_EQ(preftest::strings(values), (StrV{"a", "b", "c"}));
    delete values;
}

TEST_F(RegistryPrefsTest, ResultsOfSingleReads) {
    product("[Corvane\\Common]\nA=1\nBFixed=True\n");
    MswT prefs(&m_env);
    const StringC key = MswT::GetProductKey(MswT::s_Common, MswT::s_AllUsers);
    EXPECT_EQ(prefs.GetValueFromRegistry(key, s("A"), s("")), 0);
    EXPECT_EQ(value("A"), "1");
    // A missing value fails; its markers are still not there to read.
    EXPECT_EQ(prefs.GetValueFromRegistry(key, s("B"), s("")), static_cast<JexResultT>(static_cast<int32_t>(0x80000001u)));
    EXPECT_FALSE(m_env.Exists(s("B")));
    // A missing key gives the store's failure; a branch load hides it.
    const JexResultT missing = prefs.GetFromRegistry(s("HKLM\\Software\\Nowhere"), s(""));
    // Only the sign is checked, because the exact code belongs to the store.
    EXPECT_LT(missing, 0);
    EXPECT_EQ(prefs.GetFromRegistry(MswT::s_SecurityService, MswT::s_AllUsers, s("")), 0);
}

TEST_F(RegistryPrefsTest, SetToRegistryJoinsExpandedValues) {
    // An empty section is enough to make the key exist, so the first two writes below go to a key
    // that is already there.
    product("[Corvane\\Common]\n");
    ListSupplierC supplier(&m_env);
    supplier.AddValue(s("L"), s("x"), 0);
    // The reference is stored before Y has a value. It is resolved only when L is written, so the
    // order of these AddValue calls does not matter.
    supplier.AddValue(s("L"), s("$(Y)"), 0);
    supplier.AddValue(s("Y"), s("y"), 0);
    MswT prefs(&m_env, &supplier);
    const StringC key = MswT::GetProductKey(MswT::s_Common, MswT::s_AllUsers);
    // Writing puts the whole separator string between items, giving "x,;y", whereas reading treats
    // each of its characters as a separator. The text still loads back as x and y, since the empty
    // piece between the comma and the semicolon is dropped.
    EXPECT_EQ(prefs.SetToRegistry(key, s("L"), s(",;")), 0);
    // An unknown preference is not an error: the call succeeds, and the value can be read back
    // from the store below.
    EXPECT_EQ(prefs.SetToRegistry(key, s("Missing"), s(",;")), 0);
    // The key is created when missing.
    EXPECT_EQ(prefs.SetToRegistry(s("HKLM\\Software\\Corvane Corp\\Corvane\\New\\Key"), s("Y"), s(",")), 0);
    const struct {
        const char* m_sub;
        const char* m_name;
        const char* m_expected;
    } reads[] = {{"Common", "L", "x,;y"}, {"Common", "Missing", ""}, {"New\\Key", "Y", "y"}};
    for (const auto& r : reads) {
        StringC text;
        // The check reads the store directly and not through the preference object, so it sees the
        // text as written, without any splitting or expansion.
        ASSERT_EQ(registry()->ReadString(HKEY_LOCAL_MACHINE,
                                         s(std::string("Software\\Corvane Corp\\Corvane\\") + r.m_sub),
                                         s(r.m_name), &text),
                  0) << r.m_name;
        EXPECT_EQ(str(text), r.m_expected);
    }
}

}  // namespace
