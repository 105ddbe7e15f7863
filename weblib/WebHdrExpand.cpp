// Variable and command expansion of header-form lines. References to task
// variables whose names look secret expand to nothing.
#include <cstring>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "weblib/WebHdrC.h"
#include "weblib/WebKeywords.h"
#include "weblib/WebText.h"

namespace {

bool TagIs(const char* p_sTag, std::initializer_list<const char*> p_Names) {
    for (const char* name : p_Names) {
        if (webtext::IEqual(p_sTag, name)) return true;
    }
    return false;
}

}  // namespace

// Chooses how a tag is expanded from both its name and the line's type. Command tags are split
// into arguments by ExpandCommand; other values are expanded as one text, with the old expansion
// only for the pairs listed in the switch. The caller owns the result.
char* WebHdrC::ExpandTag(const char* p_sTag, const char* p_sValue, bool p_bFlip) const {
    const WebLineTypeT type = rec.typ;
    if (TagIs(p_sTag, {MRL_TAG_COMMAND})) return ExpandCommand(p_sValue, type == LINE_ICON);
    if (type == LINE_INSTALLER && TagIs(p_sTag, {MRL_TAG_REPAIRCOMMAND, MRL_TAG_UNINSTALLCOMMAND}))
        return ExpandCommand(p_sValue, 0);
    bool old = false;
    switch (type) {
        case LINE_ICON: old = TagIs(p_sTag, {MRL_TAG_DIRECTORY, MRL_TAG_IMAGE}); break;
        case LINE_REGISTRY: old = TagIs(p_sTag, {MRL_TAG_KEY, MRL_TAG_NAME, MRL_TAG_VALUE}); break;
        case LINE_PREFERENCE:
            old = TagIs(p_sTag, {MRL_TAG_FILE, MRL_TAG_SECTION, MRL_TAG_KEY, MRL_TAG_VALUE,
                                 MRL_TAG_ORIGINAL, MRL_TAG_ORIGVAL});
            break;
        case LINE_EXECUTE: old = TagIs(p_sTag, {MRL_TAG_DIRECTORY}); break;
        default: break;
    }
    return webtext::Expand(p_sValue, p_bFlip, old);
}

void WebHdrC::ExpandTags(BooleanT p_bFlipSlashes) {
    // Without this guard a second call would expand text that the first one had already produced.
    if ((expanded & c_nExpanded) != 0) return;
    char* value = nullptr;
    switch (rec.typ) {
        case LINE_EXECUTE: value = ExpandCommand(rec.header.value, 1); break;
        case LINE_INST_EXECUTE: value = ExpandCommand(rec.header.value, 0); break;
        case LINE_FILE:
        case LINE_DIRECTORY: value = webtext::Expand(rec.header.value, true, true); break;
        default: value = webtext::Expand(rec.header.value, p_bFlipSlashes != 0, false);
    }
    // The old value is freed only now because the expansion above reads from it.
    delete[] rec.header.value;
    rec.header.value = value;
    WebTagListT& tags = rec.header.tags;
    for (int32_t i = 0; i < tags.num_elem; ++i) {
        WebTagT& tag = tags.value[i];
        if (tag.val == nullptr) continue;
        // The "dir" tag of a directory line and the file tag of a preference line are paths, so
        // they are flipped even when the caller did not ask.
        const bool flip = (rec.typ == LINE_DIRECTORY && webtext::IEqual(tag.tag, "dir")) ||
                          (rec.typ == LINE_PREFERENCE && webtext::IEqual(tag.tag, MRL_TAG_FILE)) ||
                          p_bFlipSlashes != 0;
        char* expandedValue = ExpandTag(tag.tag, tag.val, flip);
        delete[] tag.val;
        tag.val = expandedValue;
    }
    expanded = c_nExpanded;
}

char* WebHdrC::ExpandCommand(const char* p_sCommand, BooleanT p_bUseOldExpansion) {
    CMN_ASSERT_MSG(p_sCommand != nullptr, "command_p != __null");
    if (p_sCommand == nullptr) return nullptr;
    // Splitting comes before expansion, so a variable whose value contains blanks stays within its
    // one argument and can be quoted as a whole.
    CommandLineC command(StringC(p_sCommand, StringC::CC_SYS8), CommandLineC::Default);
    const StringC separators(" \t\r\n", StringC::CC_SYS8);
    std::string joined;
    const StringArrayC& args = command.Argv();
    bool first = true;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = Sys8C(args[i]).value();
        const size_t bang = arg.find("$(!");
        const bool optional = bang != std::string::npos;
        // Removes the '!' so that Expand sees an ordinary reference: "$(!opt)" becomes "$(opt)".
        // The search resumes after "$(", taking one '!' from each reference.
        for (size_t at = arg.find("$(!"); at != std::string::npos; at = arg.find("$(!", at + 2))
            arg.erase(at + 2, 1);
        // Slashes are flipped in the first argument only, the program's path; later arguments keep
        // their backslashes.
        char* expandedArg = webtext::Expand(arg.c_str(), i == 0, p_bUseOldExpansion != 0);
        std::string result = expandedArg != nullptr ? expandedArg : "";
        delete[] expandedArg;
        // An argument marked with "$(!" is not quoted, so when it expands to nothing it is dropped
        // below: "run $(!opt) x" becomes "run x". If it expands to text with blanks, that text
        // joins the command unquoted.
        if (!optional) {
            result = Sys8C(CommandLineC::QuoteIfNeeded(StringC(result.c_str(), StringC::CC_SYS8),
                                                       separators, '"'))
                         .value();
        }
        if (result.empty()) continue;
        if (!first) joined += ' ';
        joined += result;
        first = false;
    }
    return webtext::Dup(joined.c_str());
}
