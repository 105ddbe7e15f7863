#include "uploader/upllib/UplSettingKindsC.h"

#include <string>

#include "common/netlib/NetDefaultTimeout.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_Conversions.h"
#include "uploader/upllib/UplMessages.h"
#include "uploader/upllib/UplPreferencesC.h"

namespace {

// Each setting with the default its readers take when it is unset.
struct SettingT {
    const char* m_Name;
    bool m_Boolean;
    const char* m_Default;
};

const SettingT c_settings[] = {
    {"Remote", true, "False"},
    {"SourceRemove", true, "False"},
    {"NetworkSense", true, "True"},
    {"CheckServerCertificate", true, "True"},
    {"CheckCertificateRevocation", true, "True"},
    {"TimeoutWait", false, c_netDefaultTimeoutText},
    {"UploadRetries", false, "0"},
    {"MaxUploadDelay", false, "0"},
    {"NetworkMaxRate", false, "0"},
    {"NetworkMinRate", false, "100"},
    {"NetworkMinSpeed", false, "1"},
    {"NetworkHighSpeed", false, "0"},
    {"NetworkLowUsage", false, "100"},
    {"NetworkHighUsage", false, "100"},
    {"SSLCRLMaxSize", false, "16777216"},
    {"SSLCRLTimeout", false, "120"},
};

}  // namespace

UplSettingKindsC::UplSettingKindsC(EnvPreferencesC& p_Prefs) : m_Prefs(p_Prefs) {
    for (const SettingT& setting : c_settings) {
        const StringC name(setting.m_Name, StringC::CC_ASCII);
        StringC value = p_Prefs.GetValue(name, 1);
        // An empty value is an unset one: its readers take the default.
        if (value.isEmpty()) continue;
        std::string taken = setting.m_Default;
        if (setting.m_Boolean) {
            if (UplPreferencesC::IsBoolean(value)) continue;
            uplmsg::Log('G', uplmsg::c_msgNotBoolean, uplmsg::c_txtNotBoolean, setting.m_Name,
                        Sys8C(value).value(), taken.c_str());
        } else {
            // What its digits give, else the default, as the tracker's own
            // number settings take.
            BooleanT number = 0;
            taken = std::to_string(env_FunNumberTakenC()(value, std::stoll(setting.m_Default), &number));
            if (number) continue;
            uplmsg::Log('G', uplmsg::c_msgNotNumber, uplmsg::c_txtNotNumber, setting.m_Name,
                        Sys8C(value).value(), taken.c_str());
        }
        m_Written.emplace_back(name, p_Prefs.GetValue(name, 0));
        p_Prefs.AddValue(name, StringC(taken.c_str(), StringC::CC_ASCII), 1);
    }
}

UplSettingKindsC::~UplSettingKindsC() {
    for (const auto& written : m_Written) m_Prefs.AddValue(written.first, written.second, 1);
}
