// The local upload directory of an upload type and an upload rule.
#include "common/error/api/Error.h"
#include "common/netlib/HTTPTarget.h"
#include "common/netlib/NetMessages.h"
#include "common/string/api/Sys8C.h"
#include "common/string/api/ArgListC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_Names.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

const char c_textNoUploadDirectory[] =
    "\001\001e\001No local upload directory is configured for '%1$s' uploads";
const char c_textBadRuleFolder[] =
    "\001\001e\001The upload rule '%1$s' names no file below the upload directory";
const char c_textRuleControl[] =
    "\001\001e\001The upload rule '%1$s' holds a control character: no name with one is sent";

StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

// The text after the rule's first '/', backslashes read as '/'. False when
// it is empty (its parent would be above the directory), absolute, holds a
// NUL, or one of its components is "..".
bool ruleBelow(const StringC& rule, StringC& rest) {
    const ssize_t slash = rule.find('/');
    rest = rule.substr(static_cast<size_t>(slash + 1)).substitute(ascii("\\"), ascii("/"), 1);
    if (rest.isEmpty() || rest.startsWith(ascii("/")) || rest.find(UCS4T(0)) >= 0) return false;
    const FileNameC name(rest);
    for (ssize_t i = 0; i < name.numComponents(); ++i) {
        if (name.getComponent(i) == ascii("..")) return false;
    }
    return true;
}

}  // namespace

FileNameC UplUploaderC::GetUploadDirectory(StringC& p_Type, StringC& p_Rule) {
    EnvPreferencesC prefs;
    const StringC type = p_Type.isEmpty() ? ascii("Machine") : p_Type;
    StringC directory = prefs.GetValue(c_sUploadDirectory, 1);
    if (directory.isEmpty()) {
        const bool machine = type.equalCI(ascii("Machine"));
        directory =
            prefs.GetValue(machine ? c_sMachineUploadDirectory : c_sUserUploadDirectory, 1);
    }
    if (directory.isEmpty()) {
        Error(c_errUplNoUploadDirectory, c_textNoUploadDirectory, ArgListC(type));
        return FileNameC();
    }
    // The rule names the file on the server as written: a control byte in
    // it could only go out escaped, as another name, so it is refused (as a
    // server's Location holding one is).
    const std::string ruleText = Sys8C(p_Rule).value();
    if (HttpHasControl(ruleText)) {
        Error(c_errHttpTargetControl, c_textRuleControl, ArgListC(NetPrintable(ruleText).c_str()));
        return FileNameC();
    }
    if (p_Rule.find('/') < 0) return FileNameC(directory);
    StringC rest;
    if (!ruleBelow(p_Rule, rest)) {
        Error(c_errUplBadRuleFolder, c_textBadRuleFolder, ArgListC(p_Rule));
        return FileNameC();
    }
    return FileNameC(directory, rest).getParent();
}
