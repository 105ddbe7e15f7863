// The upload preference names, the built-in defaults, the derived values
// and the checks.
#include "uploader/upllib/UplPreferencesC.h"

#include <cstdio>
#include <initializer_list>

#include "common/cmnlib/VersionC.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/netlib/NetDefaultTimeout.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/EnvUnixC.h"
#include "envlib/env_Conversions.h"
#include "envlib/env_DataFolder.h"
#include "envlib/env_EnvDefaultBuilderC.h"
#include "envlib/env_EnvironmentI.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// The product version of this library (empty when it has none).
StringC productVersion() {
    char* value = VersionInfo(PRODUCT_VERSION);
    const StringC text(value != nullptr ? value : "", StringC::CC_SYS8);
    delete[] value;
    return text;
}

}  // namespace

// One translation unit, so the declaration order is the construction order.
#define UPL_DEFINE_PREFERENCE(name) const env_EnvOptsC UplPreferencesC::c_##name(ascii(#name), 0);
UPL_PREFERENCE_NAMES(UPL_DEFINE_PREFERENCE)
#undef UPL_DEFINE_PREFERENCE
const env_EnvOptsC UplPreferencesC::c_TimeoutWait(ascii("TimeoutWait"), 0);

UplPreferencesC::UplPreferencesC() : EnvPreferencesC(nullptr) {}

UplPreferencesC::~UplPreferencesC() = default;

ErrorT UplPreferencesC::LoadPreferences(int p_argc, char** p_argv) {
    if (PreLoadDefaultPreferences() != 0) return 1;
    if (LoadRegistryPreferences() != 0) return 1;
    if (LoadCommandPreferences(p_argc, p_argv) != 0) return 1;
    if (PostLoadDefaultPreferences() != 0) return 1;
    if (CheckPreferences() != 0) return 1;
    env_MakeFallbackDataFolder(*this);
    return 0;
}

ErrorT UplPreferencesC::PreLoadDefaultPreferences() {
    if (EnvUnixC::InitRegistry() == EnvUnixC::s_ConfigRefused) {
        fprintf(stderr, "%s\n", EnvUnixC::Refusal().c_str());
        return 1;
    }
    env_EnvDefaultBuilderC().Augment(*m_Environment);
    AddValue(c_Version, productVersion(), 0);
    AddValue(c_DateTimeFormat, ascii("%Y%m%dT%H%M%S"), 0);
    AddValue(c_MachineName, GetValue(ascii("ComputerName"), 1), 0);
    struct DefaultT {
        const env_EnvOptsC* m_option;
        const char* m_value;
    };
    const DefaultT defaults[] = {
        {&c_MachineId, "$(MachineName)"},
        {&c_UserId, "$(UserName)"},
        {&c_Domain, "$(ComputerDomain)"},
        {&c_FullyQualifiedDomainName, "$(MachineName).$(Domain)"},
        {&c_SourceFile, ""},
        {&c_SourceRemove, "false"},
        {&c_UploadLocation, ""},
        {&c_UploadUser, ""},
        {&c_UploadPassword, ""},
        {&c_UploadProxy, ""},
        {&c_UploadRetries, "0"},
        {&c_TimeoutWait, c_netDefaultTimeoutText},
        {&c_MaxUploadDelay, "0"},
    };
    for (const DefaultT& row : defaults) AddValue(*row.m_option, ascii(row.m_value), 0);
    return 0;
}

ErrorT UplPreferencesC::LoadRegistryPreferences() {
    if (GetBoolean(c_Remote, 0)) return 0;
    EnvMSWPreferencesC store(m_Environment);
    const StringC noSeparators;
    for (BooleanT allUsers : {EnvMSWPreferencesC::s_AllUsers, EnvMSWPreferencesC::s_CurrentUser}) {
        (void)store.GetFromRegistry(EnvMSWPreferencesC::s_Common, allUsers, noSeparators);
        (void)store.GetFromRegistry(EnvMSWPreferencesC::s_UploadingAgent, allUsers, noSeparators);
    }
    return 0;
}

ErrorT UplPreferencesC::PostLoadDefaultPreferences() {
    if (!Exists(c_DateTime)) AddValue(c_DateTime, GetDateTime(), 0);
    if (!IsEmpty(c_UploadDirectory)) {
        const StringC directory = GetValue(c_UploadDirectory, 1);
        AddValue(c_UserUploadDirectory, directory, 0);
        AddValue(c_MachineUploadDirectory, directory, 0);
    }
    if (IsEmpty(c_UploadRule) && IsEmpty(c_UploadLocation)) AddValue(c_UploadRule, ascii("*"), 0);
    return 0;
}

ErrorT UplPreferencesC::CheckPreferences() {
    StringC removeText = GetValue(c_SourceRemove, 1);
    if (!IsBoolean(removeText)) AddValue(c_SourceRemove, ascii("false"), 0);
    const BooleanT ruled = !IsEmpty(c_UploadRule);
    if (ruled) AddValue(c_UploadLocation, StringC(), 0);
    if (ruled) return 0;
    return (!IsEmpty(c_SourceFile) && !IsEmpty(c_UploadLocation)) ? 0 : 1;
}

StringC UplPreferencesC::GetDateTime() {
    IsoDateTimeC now;
    now.SetCurrent(IsoTimeC::Local, 0);
    return now.FormatTime(GetValue(c_DateTimeFormat, 1));
}

BooleanT UplPreferencesC::IsBoolean(StringC& p_Value) {
    const env_FunStrToBoolC toBool;
    return toBool(p_Value, 0) == toBool(p_Value, 1);
}
