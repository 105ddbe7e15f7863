// A rule-driven upload: the rule's plain files, its ".gz" files, then the
// log files waiting under TempLogFiles with the rule's extension.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "common/reglib/RegKeyC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/string/api/StringTokenizerC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "uploader/upllib/UplMessages.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

const char c_sTempLogFilesValue[] = "TempLogFiles";

// The rule the "*" walk names first; a machine without it has nothing of
// that kind to send.
const char c_sSystemStatusRule[] = "SystemStatus";

// Whether a waiting log file may be sent and then deleted: a regular file
// of this user or root, its path free of links (the path is its own
// canonical form).
bool mayHandleLogFile(const std::string& p_Path) {
    struct stat st;
    if (::lstat(p_Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) return false;
    char resolved[PATH_MAX];
    return ::realpath(p_Path.c_str(), resolved) != nullptr && p_Path == resolved;
}

bool existsWithoutFollowing(const std::string& p_Path) {
    struct stat st;
    return ::lstat(p_Path.c_str(), &st) == 0;
}

// The list in the configuration store (HKEY_CURRENT_USER, the uploading
// agent's key) and in every environment of the task; the store's results
// are not used.
void storeTempLogFiles(const StringC& p_Joined) {
    const Sys8C subkey(EnvMSWPreferencesC::GetProductSubkey(EnvMSWPreferencesC::s_UploadingAgent));
    RegKeyC key(HKEY_CURRENT_USER, subkey.value());
    if (p_Joined.isEmpty()) {
        (void)key.DeleteValue(c_sTempLogFilesValue);
    } else {
        (void)key.CreateKey();
        StringRegValueC value(p_Joined, StringRegValueC::TYPE_SZ);
        (void)key.SetValue(c_sTempLogFilesValue, &value);
    }
    SXContextC::Current().GetEnv().PropagateValue(UplUploaderC::c_TempLogFiles, p_Joined);
}

}  // namespace

ErrorT UplUploaderC::UploadRule(EnvPreferencesC& p_Prefs, EnvPreferencesC& p_Rules) {
    StringC rule = p_Prefs.GetValue(c_UploadRule, 1);
    p_Rules.SetResolve(0);
    const Sys8C ruleText(rule);
    if (!p_Rules.Exists(rule)) {
        // Nothing named, nothing to send: not a success unless it is the
        // walk's built-in first rule.
        if (rule == ascii(c_sSystemStatusRule)) return 0;
        uplmsg::Log('G', uplmsg::c_msgBadRule, uplmsg::c_txtBadRule, ruleText.value());
        return c_errUplBadRule;
    }
    StringC value = p_Rules.GetValue(rule, 0);
    const ssize_t dot = value.rfind(UCS4T('.'));
    const StringC extension = dot < 0 ? value : value.substr(static_cast<size_t>(dot + 1));
    if (!extension.isEmpty()) {
        StringC type = p_Prefs.GetValue(c_UploadType, 1);
        const FileNameC directory = GetUploadDirectory(type, value);
        if (directory.getPath().isEmpty()) {
            uplmsg::Log('G', uplmsg::c_msgBadRule, uplmsg::c_txtBadRule, ruleText.value());
            return c_errUplBadRule;
        }
        p_Prefs.AddValue(c_SourceFile, FileNameC(directory.getPath(), ascii("*.") + extension).getPath(), 0);
    }
    p_Prefs.AddValue(c_SourceRemove, ascii("true"), 0);
    ErrorT result = UploadSource();
    if (failed(result)) return result;
    p_Prefs.AddValue(c_SourceFile, p_Prefs.GetValue(c_SourceFile, 1) + ascii(".gz"), 0);
    result = UploadSource();
    if (failed(result)) return result;
    return UploadTempLogFiles(p_Prefs, extension);
}

ErrorT UplUploaderC::UploadTempLogFiles(EnvPreferencesC& p_Prefs, const StringC& p_Extension) {
    const StringC list = p_Prefs.GetValue(c_TempLogFiles, 1);
    if (list.isEmpty()) return 0;
    StringArrayC* entries = StringTokenizerC::Tokenize(list, ascii("|"), 1, 1);
    StringArrayC kept;
    ErrorT result = 0;
    for (size_t i = 0; i < entries->size(); ++i) {
        const StringC entry = (*entries)[i];
        if (failed(result) || FileNameC(entry).getExtension(UCS4T('.')) != p_Extension) {
            kept.add(entry);
            continue;
        }
        const std::string path(Sys8C(entry).value());
        if (!existsWithoutFollowing(path)) continue;
        if (!mayHandleLogFile(path)) {
            uplmsg::Log('G', uplmsg::c_msgLogFileRefused, uplmsg::c_txtLogFileRefused, path.c_str());
            kept.add(entry);
            continue;
        }
        p_Prefs.AddValue(c_SourceFile, entry, 0);
        result = UploadSource();
        if (existsWithoutFollowing(path)) kept.add(entry);
    }
    delete entries;
    StringC joined;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) joined += ascii("|");
        joined += kept[i];
    }
    storeTempLogFiles(joined);
    return result;
}
