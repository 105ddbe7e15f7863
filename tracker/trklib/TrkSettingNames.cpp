/*
 * Judges the section paths and setting names of a configuration and finds the nearest known name
 * for one that is not known. The tables are built from constant lists on first use, keyed by the
 * lower-case name with the written form as value, and do not change afterwards. A caller first
 * gets a section's kind from SectionKind() and passes it to KnownKey() and NearestKey(), which
 * choose by it the tables they search. NearestSection() does the same search over section paths,
 * and both suggestions rest on EditDistance().
 */
#include "tracker/trklib/TrkSettingNames.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "common/string/api/Sys8C.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_EnvDefaultBuilderC.h"
#include "envlib/env_Names.h"
#include "sxconfig/ConfSchema.h"
#include "tracker/trklib/TrkPreferenceNames.h"
#include "uploader/upllib/UplPreferenceNames.h"

namespace trknames {

namespace {

std::string lower(std::string p_Text) {
    // The cast to unsigned char is needed: tolower is undefined for the negative values that bytes
    // above 127 have where char is signed.
    for (char& c : p_Text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return p_Text;
}

std::string text(const StringC& p_Text) { return Sys8C(p_Text).value(); }

typedef std::map<std::string, std::string> NamesT;  // lower case -> as written

void add(NamesT& p_Names, const std::string& p_Name) {
    // emplace leaves an existing entry alone, so the first spelling added is the one later
    // suggested; the order in which tables are added decides it.
    if (!p_Name.empty()) p_Names.emplace(lower(p_Name), p_Name);
}

// Settings the program reads by name that no table below lists.
const char* const c_readByName[] = {
    "TamperShieldKey", "TimeoutWait", "NetworkMinRate", "NetworkMinSpeed", "NetworkMaxDownloadSize",
    "SSLCRLMaxSize", "SSLCRLTimeout", "LogFlags", "LogModules", "LogLevel", "LogFile", "LogFileOld",
    "LogFileSize", "LogType", "TraceDepthMultiplier", "UploadRetries", "MaxUploadDelay", "NetworkSense",
    "TempDirectory", "CommonAppDataFolder", "AppDataFolder", "InstallDir", "CVCPInstallDir", "CVCPVersion",
    "PluginDirectory", "MachineAlternateRegistryHive", "UserAlternateRegistryHive", "http_proxy",
    "https_proxy", "no_proxy", "UserGeneration",
};

const char* const c_locationKeys[] = {"Protocol", "Host", "Port", "Directory", "User",
                                      "Password", "Proxy", "Priority", "Type"};

// The operating-system subkeys a configuration shared between systems holds.
const char* const c_systems[] = {"Linux", "SunOS", "AIX", "HP-UX", "Darwin"};

// Every preference name: the tracker's, the upload's, the environment's
// defaults and lists, the schema's values and those read by name.
const NamesT& preferenceNames() {
    // The lambda runs once, on the first call, and later calls share the finished table. The
    // references and pointers handed out stay good because the map is static and const.
    static const NamesT s_names = [] {
        NamesT names;
// The name list calls this macro once per preference; only the key text is used, the other two
// arguments are dropped.
#define TRK_NAME(member, key, bits) add(names, key);
        TRK_PREFERENCE_NAMES(TRK_NAME)
#undef TRK_NAME
#define UPL_NAME(name) add(names, #name);
        UPL_PREFERENCE_NAMES(UPL_NAME)
        UPL_ENGINE_NAMES(UPL_NAME)
#undef UPL_NAME
        for (const DefValue* list : {env_EnvDefaultBuilderC::c_asEnvDefList, env_EnvDefaultBuilderC::c_asSecDefList}) {
            // These lists carry no count: a row with a null tag ends them, as a null pointer ends
            // the lists of the next loop.
            for (const DefValue* row = list; row->m_sTag != nullptr; ++row) add(names, text(*row->m_sTag));
        }
        for (const StringC* const* list : {c_asEnvList, c_asReadOnlyEnvList, c_asSecurityEnvList, c_asRebootEnvList}) {
            for (const StringC* const* name = list; *name != nullptr; ++name) add(names, text(**name));
        }
        for (const ConfSchemaRowT& row : c_confSchemaRows) {
            if (row.m_kind != CONF_KIND_KEY) add(names, row.m_regName);
        }
        for (const char* name : c_readByName) add(names, name);
        return names;
    }();
    return s_names;
}

// The schema's key paths below the company key, lower case, with the
// values each holds and whether it has none (a folder of free sections).
struct SchemaKeyT {
    std::string m_path;
    NamesT m_values;
};

const std::map<std::string, SchemaKeyT>& schemaKeys() {
    // Built in two passes, so that a value finds its key wherever its row stands. Among the keys
    // themselves a parent's row must come before its children's, because a child's path is made
    // from the parent's finished one.
    static const std::map<std::string, SchemaKeyT> s_keys = [] {
        std::map<const ConfVarC*, std::string> paths;
        std::map<std::string, SchemaKeyT> keys;
        for (const ConfSchemaRowT& row : c_confSchemaRows) {
            // The key without a parent is the root and gets no path, so the paths of its children
            // start with their own names: B below A below the root becomes "A\B".
            if (row.m_kind != CONF_KIND_KEY || row.m_parent == nullptr) continue;
            const auto parent = paths.find(row.m_parent);
            const std::string path =
                parent == paths.end() || parent->second.empty() ? row.m_regName : parent->second + "\\" + row.m_regName;
            paths[row.m_var] = path;
            keys[lower(path)].m_path = path;
        }
        for (const ConfSchemaRowT& row : c_confSchemaRows) {
            const auto parent = paths.find(row.m_parent);
            // A value directly below the root has no entry in paths and is left out.
            if (row.m_kind == CONF_KIND_KEY || parent == paths.end()) continue;
            add(keys[lower(parent->second)].m_values, row.m_regName);
        }
        return keys;
    }();
    return s_keys;
}

// The components' sections below the company key.
std::vector<std::string> componentSections() {
    std::vector<std::string> out;
    const std::string root = text(EnvMSWPreferencesC::s_CorvaneRoot);
    // Two leading parts are cut off, one here and one on the next line: "A\B\C" gives "B\C" and
    // then "C". Without a '\', find gives npos, npos + 1 is 0 and the text stays whole.
    const std::string company = root.substr(root.find('\\') + 1);
    const std::string product = company.substr(company.find('\\') + 1);
    for (const StringC* branch :
         {&EnvMSWPreferencesC::s_Root, &EnvMSWPreferencesC::s_Common, &EnvMSWPreferencesC::s_CommonRules,
          &EnvMSWPreferencesC::s_CommonDownloadSettings, &EnvMSWPreferencesC::s_CommonUploadSettings,
          &EnvMSWPreferencesC::s_CommonRun, &EnvMSWPreferencesC::s_CommonRunOnce, &EnvMSWPreferencesC::s_Relaunch,
          &EnvMSWPreferencesC::s_ListeningAgent, &EnvMSWPreferencesC::s_MasterService,
          &EnvMSWPreferencesC::s_InstallationAgent, &EnvMSWPreferencesC::s_InventoryAgent,
          &EnvMSWPreferencesC::s_UsageAgent, &EnvMSWPreferencesC::s_SchedulingAgent,
          &EnvMSWPreferencesC::s_PolicyAgent, &EnvMSWPreferencesC::s_PolicySDK,
          &EnvMSWPreferencesC::s_UploadingAgent, &EnvMSWPreferencesC::s_SelectionAgent,
          &EnvMSWPreferencesC::s_FailoverPlugin, &EnvMSWPreferencesC::s_DistributionAgent,
          &EnvMSWPreferencesC::s_DistributionLocations, &EnvMSWPreferencesC::s_WarehousePolicy,
          &EnvMSWPreferencesC::s_WarehousePolicyDistributor, &EnvMSWPreferencesC::s_WarehousePolicyMigrator,
          &EnvMSWPreferencesC::s_SecurityAgent, &EnvMSWPreferencesC::s_SecurityService}) {
        out.push_back(product + text(EnvMSWPreferencesC::GetProductRelativeSubKey(*branch)));
    }
    return out;
}

const std::string& productName() {
    // Relies on s_Root being the first branch in componentSections(); another one put before it
    // would change the product name in every path built here.
    static const std::string s_product = componentSections().front();
    return s_product;
}

// The sections whose values are read into preferences, for one system.
std::vector<std::string> preferenceSections(const std::string& p_OS) {
    const std::string product = productName();
    const std::string tracker = product + "\\Tracker\\CurrentVersion";
    std::vector<std::string> out = {product, product + "\\Common", product + "\\Security Agent\\CurrentVersion",
                                    tracker, product + "\\Uploader\\CurrentVersion"};
    if (!p_OS.empty()) out.push_back(tracker + "\\" + p_OS);
    return out;
}

bool startsWith(const std::string& p_Lower, const std::string& p_Prefix) {
    // The match must end at a part's border: "a\b\c" starts with "a\b", but "a\bc" does not. Both
    // texts have to be in the same case already.
    return p_Lower.size() >= p_Prefix.size() && p_Lower.compare(0, p_Prefix.size(), p_Prefix) == 0 &&
           (p_Lower.size() == p_Prefix.size() || p_Lower[p_Prefix.size()] == '\\');
}

// The number of '\' separated parts after p_Prefix (which p_Lower starts with).
size_t partsBelow(const std::string& p_Lower, const std::string& p_Prefix) {
    if (p_Lower.size() == p_Prefix.size()) return 0;
    // Each part brings one '\' with it: "a\b\c" below "a" gives 2.
    return static_cast<size_t>(std::count(p_Lower.begin() + static_cast<long>(p_Prefix.size()), p_Lower.end(), '\\'));
}

// The first rule that matches decides, so their order matters: exact preference sections,
// hardware, the location folders, rules, the schema, the components, and last the folders that
// merely lead to something known. p_Lower must be lower case already.
SectionKindE kindFor(const std::string& p_Lower, const std::string& p_OS) {
    const std::string product = lower(productName());
    for (const std::string& s : preferenceSections(p_OS)) {
        if (p_Lower == lower(s)) return PREFERENCES;
    }
    const std::string tracker = product + "\\tracker\\currentversion\\" + lower(p_OS);
    if (!p_OS.empty() && startsWith(p_Lower, tracker + "\\hardware")) {
        return partsBelow(p_Lower, tracker + "\\hardware") == 0 ? STRUCTURAL : FREE;
    }
    for (const char* settings : {"\\common\\uploadsettings", "\\common\\downloadsettings"}) {
        const std::string parent = product + settings;
        if (!startsWith(p_Lower, parent)) continue;
        const size_t below = partsBelow(p_Lower, parent);
        // The settings folder itself only holds sections, each section directly in it is a
        // location, and nothing is known deeper down.
        return below == 0 ? STRUCTURAL : below == 1 ? LOCATION : UNKNOWN_SECTION;
    }
    if (startsWith(p_Lower, product + "\\common\\rules")) return FREE;
    const auto& schema = schemaKeys();
    for (const auto& key : schema) {
        // The product key is passed over because every product section starts with it: were it to
        // hold no values, the test below would call them all FREE.
        if (!startsWith(p_Lower, key.first) || key.first == product) continue;
        if (p_Lower == key.first) return key.second.m_values.empty() ? FREE : SCHEMA_KEY;
        // Below a key that holds no values of its own: sections of its own.
        if (key.second.m_values.empty()) return FREE;
    }
    for (const std::string& component : componentSections()) {
        const std::string c = lower(component);
        // A component that is a schema key too is left to the schema's answer above. The product
        // itself is skipped, as it would match everything below it.
        if (c != product && startsWith(p_Lower, c) && schema.find(c) == schema.end()) return FREE;
    }
    // A folder of known sections.
    std::vector<std::string> known = preferenceSections(p_OS);
    for (const auto& key : schema) known.push_back(key.first);
    for (const std::string& component : componentSections()) known.push_back(component);
    if (!p_OS.empty()) known.push_back(tracker + "\\hardware");
    for (const std::string& k : known) {
        // The arguments are the other way round here: the known path has to lie below p_Lower. So
        // product\tracker is STRUCTURAL because product\tracker\currentversion is known.
        if (startsWith(lower(k), p_Lower)) return STRUCTURAL;
    }
    return UNKNOWN_SECTION;
}

const NamesT& locationNames() {
    static const NamesT s_names = [] {
        NamesT names;
        for (const char* key : c_locationKeys) add(names, key);
        return names;
    }();
    return s_names;
}

bool inNames(const NamesT& p_Names, const std::string& p_Lower) { return p_Names.count(p_Lower) != 0; }

// The name without a "Fixed" or "Fxd" lock suffix.
std::string withoutLock(const std::string& p_Lower) {
    for (const std::string suffix : {"fixed", "fxd"}) {
        // The name must be longer than the suffix, so one that is just "fixed" stays whole. One
        // suffix at most is taken off: "loglevelfxd" gives "loglevel".
        if (p_Lower.size() > suffix.size() &&
            p_Lower.compare(p_Lower.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return p_Lower.substr(0, p_Lower.size() - suffix.size());
        }
    }
    return p_Lower;
}

// A quarter of the length, held between 1 and 3: 3 letters allow 1 edit, 8 allow 2, and 12 or more
// allow 3.
size_t allowedEdits(const std::string& p_Name) { return std::min<size_t>(3, std::max<size_t>(1, p_Name.size() / 4)); }

// Gives the written form of the closest name, or "" when none is within allowedEdits(). "LogLevl"
// has 7 letters and allows 1 edit, which "LogLevel" just meets. On a tie the first one found
// stays, so earlier sets win, and within a set the alphabetically first.
std::string nearest(const std::vector<const NamesT*>& p_Sets, const std::string& p_Name) {
    std::string best;
    size_t bestDistance = allowedEdits(p_Name) + 1;
    for (const NamesT* names : p_Sets) {
        for (const auto& name : *names) {
            const size_t d = EditDistance(name.first, lower(p_Name));
            // The name itself, where it has no reader, means no other.
            if (d > 0 && d < bestDistance) {
                bestDistance = d;
                best = name.second;
            }
        }
    }
    return best;
}

}  // namespace

// Counts the edits that turn one name into the other, ignoring case. d[i][j] is the cost for the
// first i letters of a and the first j of b, so each cell needs only cells filled before it and
// the last one is the answer.
size_t EditDistance(const std::string& p_A, const std::string& p_B) {
    const std::string a = lower(p_A), b = lower(p_B);
    // Optimal string alignment: two neighbours swapped count as one edit.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The three ways to get here: drop a letter of a, insert one of b, or put one for the
            // other, which is free when they are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                // "Prot" against "Port" costs 1 this way instead of 2 for two replaced letters.
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

SectionKindE SectionKind(const std::string& p_Section, const std::string& p_OS, const std::string& p_Policy) {
    std::string section = lower(p_Section);
    const std::string policy = lower(p_Policy);
    // The policy key mirrors the product key's sections.
    if (!policy.empty() && startsWith(section, policy)) section = lower(productName()) + section.substr(policy.size());
    SectionKindE kind = kindFor(section, p_OS);
    for (const char* system : c_systems) {
        if (kind != UNKNOWN_SECTION) break;
        // Other systems are tried only while the section is unknown for p_OS, so a section meant
        // for another system in a shared configuration is still recognised. The first system that
        // knows it settles the kind.
        if (strcasecmp(system, p_OS.c_str()) != 0) kind = kindFor(section, system);
    }
    return kind;
}

bool KnownKey(SectionKindE p_Kind, const std::string& p_Section, const std::string& p_Key) {
    // The lock suffix is taken off for every kind, so "PortFixed" is known in a location as "Port"
    // is.
    const std::string key = withoutLock(lower(p_Key));
    switch (p_Kind) {
    case FREE:
        return true;
    case LOCATION:
        return inNames(locationNames(), key);
    case PREFERENCES:
        return inNames(preferenceNames(), key);
    case SCHEMA_KEY: {
        const auto found = schemaKeys().find(lower(p_Section));
        return inNames(preferenceNames(), key) ||
               (found != schemaKeys().end() && inNames(found->second.m_values, key));
    }
    default:
        // STRUCTURAL and UNKNOWN_SECTION end here: no setting is known in them.
        return false;
    }
}

std::string NearestKey(SectionKindE p_Kind, const std::string& p_Section,
                       const std::string& p_Key) {
    std::vector<const NamesT*> sets = {&preferenceNames()};
    const auto found = schemaKeys().find(lower(p_Section));
    if (found != schemaKeys().end()) sets.push_back(&found->second.m_values);
    // Replaces the sets instead of adding to them, so a location is never offered a preference's
    // name.
    if (p_Kind == LOCATION) sets = {&locationNames()};
    // A locked setting's name is the setting's with the lock suffix as
    // written: the name meant keeps it.
    const size_t base = withoutLock(lower(p_Key)).size();
    // Lowering keeps the length, so base also cuts p_Key as written: "LogLevlFxd" splits into
    // "LogLevl" and "Fxd" and can come back as "LogLevelFxd". When nothing is near the shortened
    // name, the whole one is tried below.
    if (p_Kind != LOCATION && base < p_Key.size()) {
        const std::string meant = nearest(sets, p_Key.substr(0, base));
        if (!meant.empty()) return meant + p_Key.substr(base);
    }
    return nearest(sets, p_Key);
}

std::vector<std::string> KnownSettingNames() {
    std::vector<std::string> out;
    for (const NamesT* names : {&preferenceNames(), &locationNames()}) {
        // Names are given as written, preferences first; one that is in both tables is listed
        // twice.
        for (const auto& name : *names) out.push_back(name.second);
    }
    // A hardware class's section is free, but its provider is read by name.
    out.push_back("provider");
    return out;
}

std::string NearestSection(const std::string& p_Section, const std::string& p_OS) {
    NamesT sections;
    for (const std::string& s : preferenceSections(p_OS)) add(sections, s);
    for (const auto& key : schemaKeys()) add(sections, key.second.m_path);
    for (const std::string& component : componentSections()) add(sections, component);
    // The whole path is compared, so an error in any part counts, and even a long path allows no
    // more than 3 edits. The pointer to the local table is used only during this call; the result
    // is a copy.
    return nearest({&sections}, p_Section);
}

}  // namespace trknames
