// The two exported entry points of the upload library.
#include "uploader/tools/uploader/UplEntryPoints.h"

#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "loglib/log_LogManagerI.h"
#include "sxklib/JexSXContextI.h"
#include "sxklib/SXContextC.h"
#include "uploader/upllib/UplDoUpload.h"
#include "uploader/upllib/UplPreferencesC.h"

UPL_EXPORT ErrorT UplUploadWithContext(JexSXContextI* p_Context) {
    if (p_Context == nullptr) return 0x80000006;
    (void)UplInitialize();
    SXContextC::DllInstance(p_Context);
    log_LogManagerI* logManager = nullptr;
    (void)p_Context->ObtainInterface(IID_LogManager, reinterpret_cast<void**>(&logManager));
    log_LogManagerC::DllInstance(logManager);
    // The context's answer carries a reference of its own; the binding
    // took another, so this one goes back at once (else the caller's log
    // manager outlives its last release).
    if (logManager != nullptr) logManager->Release();
    const ErrorT result = UplDoUpload();
    SXContextC::DllInstance(nullptr);
    log_LogManagerC::ReleaseInstance(0);
    return result;
}

UPL_EXPORT ErrorT UplUpload(StringC& p_SourceFile, StringC& p_SourceRemove, StringC& p_UploadRule,
                            StringC& p_UploadLocation, StringC& p_UploadUser, StringC& p_UploadPassword,
                            StringC& p_UploadProxy) {
    (void)UplInitialize();
    env_EnvironmentC environment;
    SXContextC::Current().SetEnv(environment);
    {
        UplPreferencesC loader;
        (void)loader.LoadPreferences(0, nullptr);
    }
    {
        EnvMSWPreferencesC prefs;
        const env_EnvOptsC* names[] = {&UplPreferencesC::c_SourceFile,       &UplPreferencesC::c_SourceRemove,
                                       &UplPreferencesC::c_UploadRule,       &UplPreferencesC::c_UploadLocation,
                                       &UplPreferencesC::c_UploadUser,       &UplPreferencesC::c_UploadPassword,
                                       &UplPreferencesC::c_UploadProxy};
        const StringC* values[] = {&p_SourceFile, &p_SourceRemove,   &p_UploadRule, &p_UploadLocation,
                                   &p_UploadUser, &p_UploadPassword, &p_UploadProxy};
        for (size_t i = 0; i < 7; ++i) prefs.AddValue(*names[i], *values[i], 0);
    }
    const ErrorT result = UplDoUpload();
    log_LogManagerC::ReleaseInstance(0);
    return result;
}
