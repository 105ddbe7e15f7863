// The manager's singletons, its loading from the configuration store, the
// validity check of a loaded location and the bootstrap list.
#include "lkilib/LkiServerManagerC.h"

#include <string>

#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "common/netlib/HTTPTarget.h"
#include "common/netlib/NetMessages.h"
#include "common/reglib/RegKeyC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "lkilib/LkiAttributes.h"
#include "lkilib/LkiLocationMessages.h"
#include "lkilib/LkiResolvedLocationC.h"
#include "lkilib/LkiServerLocationC.h"
#include "lkilib/LkiUrlText.h"
#include "loglib/log_LogManagerC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

StringC backslash() { return ascii("\\"); }

// Copies the bytes into a std::string before the temporary Sys8C goes, so the result can be kept.
std::string text(const StringC& p_Text) { return Sys8C(p_Text).value(); }

// The length test comes first so that index 1 exists: "//a" matches, "/a" and "/" do not.
BooleanT startsWithTwoSeparators(const StringC& p_Text) {
    return p_Text.length() >= 2 && (p_Text[0] == '/' || p_Text[0] == '\\') && p_Text[1] == p_Text[0];
}

// The slot is filled before loading starts, so a request for the instance during the load finds
// this object. Load results are dropped: a manager that found nothing stays in the slot with an
// empty list, and later calls do not load again. Rules are loaded for the upload side only.
LkiServerManagerC* makeManager(LkiServerManagerC*& p_Slot, bool p_Upload) {
    if (p_Slot == nullptr) {
        p_Slot = new LkiServerManagerC();
        if (p_Upload) {
            (void)p_Slot->LoadUploadServers();
            (void)p_Slot->LoadRules();
        } else {
            (void)p_Slot->LoadDownloadServers();
        }
    }
    return p_Slot;
}

}  // namespace

LkiServerManagerI* LkiServerManagerC::UploadInstance() { return makeManager(s_UploadManager, true); }

LkiServerManagerI* LkiServerManagerC::DownloadInstance() {
    return makeManager(s_DownloadManager, false);
}

// The type text is stamped on each location loaded and names its kind in the log when one is
// refused.
ErrorT LkiServerManagerC::LoadDownloadServers() {
    return LoadServersFromRegistry(EnvMSWPreferencesC::GetProductKey(
                                       EnvMSWPreferencesC::s_CommonDownloadSettings,
                                       EnvMSWPreferencesC::s_AllUsers),
                                   ascii("Download"));
}

ErrorT LkiServerManagerC::LoadUploadServers() {
    return LoadServersFromRegistry(EnvMSWPreferencesC::GetProductKey(
                                       EnvMSWPreferencesC::s_CommonUploadSettings,
                                       EnvMSWPreferencesC::s_AllUsers),
                                   ascii("Upload"));
}

ErrorT LkiServerManagerC::LoadRules() {
    return LoadRulesFromRegistry(EnvMSWPreferencesC::GetProductKey(
        EnvMSWPreferencesC::s_CommonRules, EnvMSWPreferencesC::s_AllUsers));
}

// The rule object's loader reads nothing and returns 0, so LoadRules succeeds without filling
// m_Rules.
ErrorT LkiServerManagerC::LoadRulesFromRegistry(StringC p_Key) { return m_Rules.LoadFromRegistry(p_Key); }

ErrorT LkiServerManagerC::LoadServersFromRegistry(StringC p_Key, StringC p_Type) {
    ErrorT result = 1;
    // Splits at the first backslash: "HIVE\A\B" gives slash 4, root "HIVE" and path "A\B". Without
    // a backslash the whole text is the hive and the path stays empty.
    const ssize_t slash = p_Key.find('\\');
    const StringC root = slash < 0 ? p_Key : p_Key.head(static_cast<size_t>(slash));
    const StringC path = slash < 0 ? StringC() : p_Key.substr(static_cast<size_t>(slash) + 1);
    const Sys8C rootBytes(root);
    const Sys8C pathBytes(path);
    RegKeyC key(RegKeyC::StringToHKEY(rootBytes.value()), pathBytes.value(), ERegView_Actual);
    JexBooleanT exists = false;
    if (key.ExistsKey(&exists).IsError() || !exists) {
        return c_errFailure;
    }
    StringArrayC* names = nullptr;
    (void)key.GetAllKeys(names);
    // If GetAllKeys supplies no array, names stays null and the loop is skipped. Each pass
    // overwrites result, so a refused location neither stops the run nor shows in the return value
    // unless it is the last.
    for (size_t i = 0; names != nullptr && i < names->size(); ++i) {
        result = LoadServerFromRegistry(p_Key + backslash() + (*names)[i], p_Type);
    }
    delete names;
    return result;
}

ErrorT LkiServerManagerC::LoadServerFromRegistry(StringC p_Key, StringC p_Type) {
    ErrorT result = 1;
    LkiServerLocationC* location = new LkiServerLocationC();
    location->LoadFromRegistry(p_Key);
    // An empty type leaves whatever Type the location has after its load.
    if (!p_Type.isEmpty()) {
        lki_Attributes::SetItem(location, "Type", p_Type);
    }
    const std::string problem = LocationProblem(location);
    if (problem.empty()) {
        result = AddServer(location);
    } else {
        // The run goes on with the other locations; this one is named.
        const Sys8C kind(p_Type.isEmpty() ? ascii("Server") : p_Type);
        const Sys8C name(location->m_Name);
        log_LogManagerC::Instance().Log('G', 0, lkimsg::c_msgLocationNotUsed, lkimsg::c_txtLocationNotUsed,
                                        kind.value(), name.value(), problem.c_str());
    }
    // Gives up this method's own reference. A listed location lives on through the one AddServer
    // took.
    location->Release();
    return result;
}

BooleanT LkiServerManagerC::IsValidLocation(JexLKIServerLocationI* p_Location) {
    return LocationProblem(p_Location).empty() ? 1 : 0;
}

// Returns the first problem found, worded as the end of a log sentence, or an empty text for a
// usable location. IsValidLocation and the loader both rest on it, so a rule added here applies to
// both.
std::string LkiServerManagerC::LocationProblem(JexLKIServerLocationI* p_Location) {
    const StringC protocol = lki_Attributes::Item(p_Location, "Protocol");
    const StringC host = lki_Attributes::Item(p_Location, "Host");
    const StringC directory = lki_Attributes::Item(p_Location, "Directory");
    const StringC port = lki_Attributes::Item(p_Location, "Port");
    if (protocol.isEmpty()) return "it has no Protocol";
    // One of the two is enough: a location with only a Directory gets past the next two checks,
    // because IsValidHost and IsValidPort accept empty texts.
    if (host.isEmpty() && directory.isEmpty()) return "it has neither a Host nor a Directory";
    if (!lki_UrlText::IsValidHost(host)) {
        return "its Host '" + text(host) + "' holds '/', '@', '?', '#', a space or a control character";
    }
    if (!lki_UrlText::IsValidPort(port)) {
        return "its Port '" + text(port) + "' is not a port number from 1 to 65535";
    }
    // A folder name is sent as written: one with a control byte cannot be,
    // and is refused as a server's Location holding one is.
    if (HttpHasControl(text(directory))) {
        return "its Directory '" + NetPrintable(text(directory)) + "' holds a control character";
    }
    if (protocol.equalCI(ascii("file"))) {
        if (!host.isEmpty()) return "a file location has no Host";
        // A Directory such as "//srv/share" is refused here, while "/srv/share" passes.
        if (directory.length() > 2 && startsWithTwoSeparators(directory)) {
            return "a file location's Directory cannot name a share of another machine";
        }
    }
    return std::string();
}

// Joins the URLs of the download locations whose name starts with the prefix, in list order, with
// "; " between them. The result is 0 even when none matches, and p_Out is then empty.
ErrorT LkiServerManagerC::ReadBootstrapServers(StringC& p_Out) {
    p_Out = StringC();
    LkiServerManagerI* manager = DownloadInstance();
    const StringC prefix = ascii("Bootstrap Server");
    for (size_t i = 0; i < manager->GetNumberOfServers(); ++i) {
        // GetServer adds a reference for this loop, given back at the end of each pass.
        JexLKIServerLocationI* location = manager->GetServer(i);
        JexStringT name = nullptr;
        if (succeeded(location->GetName(&name)) && name != nullptr &&
            StringC(name, StringC::CC_SYS8).startsWith(prefix)) {
            // An empty path becomes "$(ServerLocation)/", so what is resolved is the location's
            // own URL with a '/' at its end.
            LkiResolvedLocationC* resolved = manager->ResolveUrlFromPath(StringC(), location);
            if (resolved != nullptr) {
                if (!p_Out.isEmpty()) {
                    p_Out += ascii("; ");
                }
                p_Out += resolved->GetURL();
                manager->FreeResolvedUrl(resolved);
            }
        }
        JexStringTC::FreeJexStringT(name);
        location->Release();
    }
    return 0;
}
