// The checks that end the loading chain: every check runs, each failure is
// recorded and said on the terminal, and the result is the code of the last
// failure. A run whose checks fail writes nothing, no log either.
#include <initializer_list>

#include "common/error/api/Error.h"
#include "common/netlib/URLC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "loglib/log_LogManagerC.h"
#include "tracker/trklib/TrkPreferenceMessages.h"
#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/WildCardDirectoryListingC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// Records the failure and says it on the terminal, whatever the interaction
// level; both take the optional key text as argument.
ErrorT fail(ErrorT p_Code, const char* p_Text, const StringC* p_Key = nullptr) {
    if (p_Key == nullptr) {
        Error(p_Code, p_Text);
        TrkTerminalLine(p_Text);
    } else {
        const Sys8C key(*p_Key);
        Error(p_Code, p_Text, ArgListC(key.value()));
        TrkTerminalLine(p_Text, key.value());
    }
    return p_Code;
}

// The protocol is compared with ==, not equalCI, so letter case counts in whatever form URLC
// returns it.
BooleanT isProtocol(const StringC& p_Text, const char* p_Protocol) {
    const Sys8C text(p_Text);
    const URLC url(text.value(), nullptr);
    return StringC(url.Protocol(), StringC::CC_SYS8) == ascii(p_Protocol);
}

}  // namespace

// Lowering the text first lets upper-case digits pass. The length is checked before any character
// is read, so an empty or short text is refused without indexing past its end.
BooleanT TrkPreferencesC::IsMD5(StringC p_Text) {
    const StringC text = p_Text.asLower();
    if (text.length() != 32) return 0;
    for (size_t i = 0; i < 32; ++i) {
        const UCS4T c = text[static_cast<long>(i)];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
    }
    return 1;
}

// An empty value passes, so an option left unset is no failure; "1" or "on" is refused, as only
// the four words count, in any letter case.
BooleanT TrkPreferencesC::IsBoolean(StringC p_Text) {
    if (p_Text.isEmpty()) return 1;
    for (const char* word : {"True", "Yes", "False", "No"}) {
        if (p_Text.equalCI(ascii(word))) return 1;
    }
    return 0;
}

BooleanT TrkPreferencesC::IsFileURL(StringC p_Text) { return isProtocol(p_Text, "file"); }

BooleanT TrkPreferencesC::IsFTPURL(StringC p_Text) { return isProtocol(p_Text, "ftp"); }

// Each failure overwrites result, so the order of the checks decides the code returned: a bad
// c_IncludeMD5 element and a bad c_Compress value are both reported, but the caller gets
// c_msgBadBoolean.
ErrorT TrkPreferencesC::CheckPreferences() {
    ErrorT result = 0;
    const struct {
        const env_EnvOptsC* m_option;
        ErrorT m_code;
        const char* m_text;
    } digests[] = {
        {&c_IncludeMD5, trkmsg::c_msgBadIncludeMD5, trkmsg::c_txtBadIncludeMD5},
        {&c_ExcludeMD5, trkmsg::c_msgBadExcludeMD5, trkmsg::c_txtBadExcludeMD5},
    };
    // Every bad element is reported, so a list with two bad digests gives two messages. The list
    // from GetMultiValue is released here after each row.
    for (const auto& row : digests) {
        StringArrayC* values = GetMultiValue(*row.m_option, 1);
        for (size_t i = 0; i < values->size(); ++i) {
            if (!IsMD5((*values)[i])) result = fail(row.m_code, row.m_text);
        }
        delete values;
    }

    // All boolean options share one message, so the option's name goes along as the key to tell
    // them apart. The lambda writes to the result of the enclosing method.
    auto checkBoolean = [&](const env_EnvOptsC& p_Option) {
        if (IsBoolean(GetValue(p_Option, 1))) return;
        const StringC key = p_Option.Name();
        result = fail(trkmsg::c_msgBadBoolean, trkmsg::c_txtBadBoolean, &key);
    };
    checkBoolean(c_Recurse);
    checkBoolean(c_VersionInfo);
    checkBoolean(c_MSI);

    // Unlike an empty boolean, an empty level is refused, because it equals none of the four
    // words.
    const StringC level = GetValue(c_UserInteractionLevel, 1);
    BooleanT known = 0;
    for (const char* word : {"QUIET", "FULL", "STATUS", "AUTO"}) known = known || level.equalCI(ascii(word));
    if (!known) result = fail(trkmsg::c_msgBadInteractionLevel, trkmsg::c_txtBadInteractionLevel);

    const StringC type = GetValue(c_InventoryType, 1);
    if (!type.equalCI(c_MachineInventory) && !type.equalCI(c_UserInventory)) {
        result = fail(trkmsg::c_msgBadInventoryType, trkmsg::c_txtBadInventoryType);
    }

    checkBoolean(c_Upload);
    checkBoolean(c_Compress);
    checkBoolean(c_ShowIcon);
    checkBoolean(c_LowProfile);
    return result;
}

void TrkPreferencesC::MakeDefaultFolders() {}

// LoadPreferences calls this after the checks have passed and its first log lines are written, so
// a bad depth is replaced and logged here instead of ending the run.
void TrkPreferencesC::CompletePreferences() {
    const int depth = static_cast<int>(GetValue(c_ProgressDepth, 1).asLong(nullptr, 0));
    // A depth outside 1 to 10 is not moved to the nearest bound: 12 becomes 3, not 10.
    if (depth < 1 || depth > 10) {
        AddValue(c_ProgressDepth, ascii("3"), 0);
        log_LogManagerC::Instance().Log('P', 2, trkmsg::c_msgLogProgressDepth,
                                        trkmsg::c_txtLogProgressDepth);
    }
    ExpandWildCardDirectories(c_IncludeDirectory);
    ExpandWildCardDirectories(c_EmbedFileContentDirectory);
}

void TrkPreferencesC::ExpandWildCardDirectories(env_EnvOptsC p_Option) {
    // A list the configuration locked stays as it is: removing it is not
    // subject to the lock while adding back is, so it would come out empty.
    if (IsFixed(p_Option)) return;
    // The entries must be read before Remove empties the option, because the matches are added
    // back to that same option. Each entry is replaced by the directories it matches, so one that
    // matches nothing disappears from the list.
    StringArrayC* values = GetMultiValue(p_Option, 1);
    Remove(p_Option);
    WildCardDirectoryListingC listing;
    for (size_t i = 0; i < values->size(); ++i) {
        listing.listAll((*values)[i]);
        FileNameArrayC* matches = listing.MatchedDirectoryList();
        // The list of matches may be null, which counts as no match; the test sits in the loop
        // condition so that size() is not called on it.
        for (size_t j = 0; matches != nullptr && j < matches->size(); ++j) {
            AddValue(p_Option, (*matches)[j]->getPath(), 0);
        }
    }
    delete values;
}
