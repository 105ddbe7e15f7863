/*
 * Defines the tracker's trace classes and letter flags, and traces preference variables with their
 * values. TrkDbgInitialise fills the flags from the environment, and TrkTrcTest answers from them.
 * For the variables, TrkTraceEnvironmentC is handed a name with its parameter and passes a
 * TrkTraceOptionC to the parameter's Apply, which writes the trace line for a value.
 */
#include "tracker/trklib/TrkTrace.h"

#include "common/cmnlib/task/PrefsMessages.h"
#include "common/cmnlib/task/TaskPrefs.h"
#include "common/error/api/Error.h"
#include "common/string/api/Sys8C.h"
#include "common/trclib/IndentedTraceC.h"
#include "envlib/SxlEnvParamI.h"
#include "tracker/trklib/TrkPreferencesC.h"

TraceClassC TrcTrackerPreferences = {nullptr, "Tracker/Preferences"};
TraceClassC TrcTrackerHardware = {nullptr, "Tracker/Hardware"};
TraceClassC TrcTrackerRegistry = {nullptr, "Tracker/Registry"};
TraceClassC TrcTrackerPackages = {nullptr, "Tracker/Packages"};
TraceClassC TrcTrackerSoftware = {nullptr, "Tracker/Software"};
TraceClassC TrcInvGenerate = {nullptr, "Tracker/Inventory/Generate"};
TraceClassC TrcInvCompress = {nullptr, "Tracker/Inventory/Compress"};
TraceClassC TrcInvUpload = {nullptr, "Tracker/Inventory/Upload"};
TraceClassC TrcInv = {nullptr, "Tracker/Inventory"};
TraceClassC TrcTracker = {nullptr, "Tracker"};

TraceC* TrkTrcFlgs = nullptr;

namespace {

constexpr ErrorT c_errBadTraceFlags = 0xE0160014;
const char c_textBadTraceFlags[] = "\001\001e\001Cannot parse trace flags: \"%1$s\"";

}  // namespace

void TrkDbgInitialise() {
    static const char EnvTrkTrace[] = "SXTRKTRACE";
    const char* value = AccessEnv(EnvTrkTrace);
    if (value == nullptr) return;
    // A later call parses into the same object, so pointers to it stay valid.
    if (TrkTrcFlgs == nullptr) TrkTrcFlgs = new IndentedTraceC(0);
    if (!TrkTrcFlgs->TrcParseArgs(value, 1)) {
        Error(c_errBadTraceFlags, c_textBadTraceFlags, ArgListC(value));
    }
}

BooleanT TrkTrcTest(char p_Letter, char p_Level) {
    // Before the flags exist the test is false for every letter, so callers need no null check of
    // their own.
    return TrkTrcFlgs != nullptr && TrkTrcFlgs->TrcTest(p_Letter, p_Level);
}

TrkTraceEnvironmentC::~TrkTraceEnvironmentC() {}

BooleanT TrkTraceEnvironmentC::Do(const StringC& p_Name, SxlEnvParamI& p_Param) {
    TrkTraceOptionC option(p_Name);
    p_Param.Apply(option);
    return 1;
}

TrkTraceOptionC::TrkTraceOptionC(const StringC& p_Option) : m_Option(p_Option) {}

TrkTraceOptionC::~TrkTraceOptionC() {}

BooleanT TrkTraceOptionC::Do(StringC& p_Value) {
    TrkPreferencesC preferences;
    preferences.SetEmptyIfNotExist(0);
    const Sys8C name(m_Option);
    const ssize_t open = p_Value.find(StringC("$(", StringC::CC_ASCII));
    // The closing bracket is searched from the opening one onwards: "$(A)/x" holds a reference,
    // while "a)$(b" does not and is traced as plain text.
    const bool reference = open >= 0 && p_Value.find(UCS4T(')'), open) >= 0;
    const Sys8C stored(p_Value);
    if (reference) {
        // The resolved text is looked up by the variable's name; p_Value itself is not expanded
        // here. Both texts go through ShownPrefValue, as a secret could show in either.
        const Sys8C resolved(preferences.GetValue(m_Option, 1));
        TrcTrackerPreferences("Environment: %s=%s=%s\n",
                              ArgListC(name.value()) << ShownPrefValue(name, stored.value())
                                                     << ShownPrefValue(name, resolved.value()));
    } else {
        TrcTrackerPreferences("Environment: %s=%s\n",
                              ArgListC(name.value()) << ShownPrefValue(name, stored.value()));
    }
    return 1;
}
