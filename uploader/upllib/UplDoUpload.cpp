/*
 * Runs an upload from start to finish and sets up the task it runs in. UplDoUpload refreshes the
 * server priorities, then runs one UplUploaderC for the configured rule, or for "*" the
 * SystemStatus rule followed by a walk over the stored rules, where UplUploadRuleC::Do uploads
 * each rule it is given. The rule reaches the uploader through the c_UploadRule preference, so it
 * is set before the uploader is made.
 */
#include "uploader/upllib/UplDoUpload.h"

#include <clocale>

#include "common/cmnlib/task/TaskC.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/sxk_TraceC.h"
#include "sxllib/SxlContextC.h"
#include "uploader/upllib/SelDynamicPathRankC.h"
#include "uploader/upllib/UplMessages.h"
#include "uploader/upllib/UplSettingKindsC.h"
#include "uploader/upllib/UplUploadRuleC.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// The pretend command line of the library's task, written once.
bool s_isInitialized = false;
int s_argc = 1;
char s_modName[] = "uploader";
char* s_argv[] = {s_modName, nullptr};

// The task set-up steps of the library.
InitTaskPartT s_taskInit[] = {InitSXTrcFlgs};
// Has to match the number of entries in s_taskInit, as it is passed along with that array.
constexpr int c_taskInitParts = 1;

// The result is dropped, so the upload goes ahead even when the priorities could not be worked
// out.
void recalculatePriorities(EnvPreferencesC& p_Prefs) {
    if (p_Prefs.GetBoolean(ascii("Remote"), 0)) return;
    SxlContextC* context = new SxlContextC();
    // The context is counted: this reference keeps it alive during the call, and Release gives it
    // back in place of a delete.
    context->AddRef();
    (void)SelDynamicPathRankC::CalculateUploadPriorities(context);
    context->Release();
}

// "*": "SystemStatus", then, when it succeeded, every configured rule.
ErrorT uploadEveryRule(EnvPreferencesC& p_Prefs) {
    p_Prefs.AddValue(UplUploaderC::c_UploadRule, ascii("SystemStatus"), 0);
    ErrorT result = 0;
    {
        UplUploaderC uploader;
        result = uploader.Upload();
    }
    // A failed SystemStatus upload ends the run before the rules are even read.
    if (failed(result)) return result;
    env_EnvironmentC rules;
    EnvMSWPreferencesC store(&rules);
    (void)store.GetFromRegistry(
        EnvMSWPreferencesC::GetProductKey(ascii("Rules"), EnvMSWPreferencesC::s_AllUsers), StringC());
    UplUploadRuleC walk;
    rules.Apply(walk);
    return static_cast<ErrorT>(walk.GetLastError());
}

}  // namespace

ErrorT UplInitialize() {
    (void)setlocale(LC_TIME, "");
    // The locale is set on every call, the task only on the first.
    if (s_isInitialized) return 0;
    s_argc = 1;
    s_argv[0] = s_modName;
    s_argv[1] = nullptr;
    (void)TaskC::Initialise(&s_argc, s_argv, s_modName, 8, s_taskInit, c_taskInitParts);
    s_isInitialized = true;
    return 0;
}

ErrorT UplDoUpload() {
    EnvPreferencesC prefs;
    uplmsg::Log('G', uplmsg::c_msgStars, uplmsg::c_txtStars);
    uplmsg::Log('G', uplmsg::c_msgUploadStarted, uplmsg::c_txtUploadStarted);
    const UplSettingKindsC kinds(prefs);
    recalculatePriorities(prefs);
    ErrorT result = 0;
    if (prefs.GetValue(UplUploaderC::c_UploadRule, 1) == ascii("*")) {
        result = uploadEveryRule(prefs);
    } else {
        UplUploaderC uploader;
        result = uploader.Upload();
    }
    // Reached after a failed upload too, because the result is carried here instead of being
    // returned early.
    uplmsg::Log('G', uplmsg::c_msgUploadFinished, uplmsg::c_txtUploadFinished);
    uplmsg::Log('G', uplmsg::c_msgStars, uplmsg::c_txtStars);
    return result;
}

UplUploadRuleC::~UplUploadRuleC() = default;

BooleanT UplUploadRuleC::Do(const StringC& p_Rule, SxlEnvParamI& /*param*/) {
    EnvPreferencesC().AddValue(UplUploaderC::c_UploadRule, p_Rule, 0);
    UplUploaderC uploader;
    m_NetError = static_cast<int64_t>(uploader.Upload());
    // Only 0 counts as success here, while uploadEveryRule judges SystemStatus by failed(). Each
    // rule overwrites m_NetError.
    return m_NetError == 0;
}
