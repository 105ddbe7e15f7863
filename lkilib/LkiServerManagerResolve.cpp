// URL composition: a location's URL, "$(ServerLocation)" and the path
// template expanded in the current task environment.
#include "lkilib/LkiServerManagerC.h"

#include "common/string/api/Sys8C.h"
#include "envlib/EnvPreferencesC.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiAttributes.h"
#include "lkilib/LkiResolvedLocationC.h"
#include "lkilib/LkiUrlText.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

const StringC& serverLocationReference() {
    static const StringC s_Reference("$(ServerLocation)", StringC::CC_ASCII);
    return s_Reference;
}

}  // namespace

StringC LkiServerManagerC::LocationUrl(JexLKIServerLocationI* p_Location) {
    const StringC protocol = lki_Attributes::Item(p_Location, "Protocol");
    const StringC host = lki_Attributes::Item(p_Location, "Host");
    const StringC port = lki_Attributes::Item(p_Location, "Port");
    const StringC directory = lki_Attributes::Item(p_Location, "Directory");
    StringC url = protocol + ascii("://");
    if (!host.isEmpty()) {
        if (protocol.equalCI(ascii("file"))) {
            url += ascii("//") + host;
        } else {
            // The password never goes into the URL; the user is escaped so
            // that an e-mail style name cannot move the host.
            const StringC user = lki_Attributes::Item(p_Location, "User");
            if (!user.isEmpty()) {
                url += lki_UrlText::EncodeUserInfo(user) + ascii("@");
            }
            url += host;
            if (!port.isEmpty()) {
                url += ascii(":") + port;
            }
        }
    }
    // A slash is added only if the folder lacks one: "%2Fetc" becomes "/%2Fetc", since
    // EncodeFolderText leaves that leading escape alone.
    if (!directory.startsWith(ascii("/"))) {
        url += ascii("/");
    }
    url += lki_UrlText::EncodeFolderText(directory);
    // The closing slash goes because the path template brings its own after "$(ServerLocation)".
    if (url.endsWith(ascii("/"))) {
        url.remove(url.length() - 1, 1);
    }
    return url;
}

// A null location stands for the current server, and null comes back if there is none. The
// variable current is set only in that case, so a location passed in is not released here.
LkiResolvedLocationC* LkiServerManagerC::ResolveUrl(StringC p_Path,
                                                    JexLKIServerLocationI* p_Location) {
    JexLKIServerLocationI* current = nullptr;
    if (p_Location == nullptr) {
        current = GetCurrentServer();
        if (current == nullptr) {
            return nullptr;
        }
        p_Location = current;
    }
    EnvPreferencesC prefs;
    prefs.AddValue(ascii("ServerLocation"), LocationUrl(p_Location), 0);
    // Runs over the whole expanded text, location URL included. EncodePathText keeps '%', so
    // escapes LocationUrl already made, such as "%20", are not escaped again.
    const StringC expanded = lki_UrlText::EncodePathText(prefs.Substitute(p_Path));
    LkiResolvedLocationC* resolved = new LkiResolvedLocationC(expanded, p_Location, this);
    if (current != nullptr) {
        current->Release();  // the manager's list keeps it alive
    }
    return resolved;
}

LkiResolvedLocationC* LkiServerManagerC::ResolveUrlFromPath(StringC p_Path,
                                                            JexLKIServerLocationI* p_Location) {
    // Both "a.txt" and "/a.txt" become "$(ServerLocation)/a.txt"; a path holding the reference
    // anywhere is left as it is.
    if (p_Path.find(serverLocationReference()) < 0) {
        p_Path = (p_Path.startsWith(ascii("/")) ? serverLocationReference()
                                                : serverLocationReference() + ascii("/")) +
                 p_Path;
    }
    return ResolveUrl(p_Path, p_Location);
}

LkiResolvedLocationC* LkiServerManagerC::ResolveUrlFromRule(StringC p_Rule,
                                                            JexLKIServerLocationI* p_Location) {
    const Sys8C name(p_Rule);
    const StringC value = lki_Attributes::Item(&m_Rules, name.value());
    // An undefined rule and one with an empty text look the same here. A rule's text is used as
    // written, with no "$(ServerLocation)" put in front.
    if (value.isEmpty()) {
        return nullptr;
    }
    return ResolveUrl(value, p_Location);
}
