/*
 * Keeps the usable locations in priority order, the set of their names, and a second list of those
 * that failed. Locations enter through two AddServer forms: one takes a finished object and
 * replaces any of the same name, the other builds one from a URL and refuses a known name. Both
 * consult the name set first, so it has to change together with the list. MarkAsBad moves a
 * location to the bad list, and whatever then stands at the current index becomes the current
 * server.
 */
#include "lkilib/LkiServerManagerC.h"

#include <memory>
#include <string>

#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "common/netlib/HTTPTarget.h"
#include "common/netlib/NetMessages.h"
#include "common/netlib/URLC.h"
#include "common/string/api/Sys8C.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiAttributes.h"
#include "lkilib/LkiLocationMessages.h"
#include "lkilib/LkiResolvedLocationC.h"
#include "lkilib/LkiServerLocationC.h"
#include "loglib/log_LogManagerC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

StringC nameOf(JexLKIServerLocationI* p_Location) {
    JexStringT text = nullptr;
    StringC name;
    if (succeeded(p_Location->GetName(&text)) && text != nullptr) {
        name = StringC(text, StringC::CC_SYS8);
    }
    // GetName hands out a copy, which is freed here on every path; a failed call yields an empty
    // name.
    JexStringTC::FreeJexStringT(text);
    return name;
}

StringC sys8Text(const char* p_Text) { return StringC(p_Text, StringC::CC_SYS8); }

// A priority as the list orders it: a signed decimal number.
bool isDecimal(const StringC& p_Text) {
    // The same base 10 parse as LkiServerArrayC::PriorityOf, so a text accepted here is never
    // ordered by the 101 fallback.
    ErrorT error = 0;
    (void)p_Text.asLong(&error, 10);
    return error == 0;
}

}  // namespace

const long LkiServerManagerC::s_HighPriority = 0;
const long LkiServerManagerC::s_MediumPriority = 50;
const long LkiServerManagerC::s_LowPriority = 100;
const long LkiServerManagerC::s_DefaultPriority = 50;

LkiServerManagerC* LkiServerManagerC::s_UploadManager = nullptr;
LkiServerManagerC* LkiServerManagerC::s_DownloadManager = nullptr;

LkiServerManagerC::LkiServerManagerC()
    : m_CurrentServerIndex(0), m_Servers(), m_BadServers(), m_Rules(), m_ServerNames(0) {}

LkiServerManagerC::~LkiServerManagerC() {
    // The embedded rule object's creation reference goes back; the object
    // itself dies with the manager.
    bool last = false;
    (void)ComReleaseRef(m_Rules.m_RefCount, LkiServerRuleC::c_ClassName, COM_REF_OBJECT, &last);
}

long LkiServerManagerC::IndexOf(JexLKIServerLocationI* p_Location) const {
    for (size_t i = 0; i < m_Servers.GetSize(); ++i) {
        if (m_Servers.At(i) == p_Location) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// The caller needs its own reference on the location: if that very object is already listed, the
// list's reference is released below before Add takes a new one.
ErrorT LkiServerManagerC::AddServer(JexLKIServerLocationI* p_Location) {
    if (p_Location == nullptr) {
        return c_errBadArgument;
    }
    const StringC name = nameOf(p_Location);
    if (!m_ServerNames.contains(name)) {
        m_ServerNames.add(name);
    } else {
        // Walks backwards because Remove closes the gap: going forwards, the element that slides
        // into index i would be skipped. Testing before the decrement also ends the loop correctly
        // for an unsigned index.
        for (size_t i = m_Servers.GetSize(); i-- > 0;) {
            if (nameOf(m_Servers.At(i)) == name) {
                m_Servers.Remove(i);
            }
        }
    }
    // The priority has to be settled before the insertion below, because the list picks the
    // position from this attribute.
    const StringC priority = lki_Attributes::Item(p_Location, "Priority");
    if (priority.isEmpty()) {
        lki_Attributes::SetItem(p_Location, "Priority", ascii("50"));
    } else if (!isDecimal(priority)) {
        // A priority that is no number takes the default, and says so.
        const StringC type = lki_Attributes::Item(p_Location, "Type");
        log_LogManagerC::Instance().Log('G', 0, lkimsg::c_msgLocationNotNumber, lkimsg::c_txtLocationNotNumber,
                                        Sys8C(type.isEmpty() ? ascii("Server") : type).value(),
                                        Sys8C(name).value(), "Priority", Sys8C(priority).value(), "50");
        lki_Attributes::SetItem(p_Location, "Priority", ascii("50"));
    }
    m_Servers.Add(p_Location);
    return 0;
}

ErrorT LkiServerManagerC::AddServer(StringC p_Name, StringC p_Url, StringC p_Priority) {
    // A known name leaves the existing location untouched, unlike the form that takes an object.
    if (m_ServerNames.contains(p_Name)) {
        return c_errFailure;
    }
    const Sys8C bytes(p_Url);
    const URLC url(bytes.value(), nullptr);
    // A Directory is the folder's name as written: the URL's escapes
    // decoded once, as the user name's are. A folder that decodes to a
    // control character (an escaped NUL or line break) cannot be sent.
    const std::string folder = URLC::Unescaped(url.File());
    if (HttpHasControl(folder)) {
        // Passes false, not the 1 with which GetURL asks for the password to be shown, because
        // this text goes to the log. The array belongs to the caller, and a null one is logged as
        // empty text.
        std::unique_ptr<char[]> shown(url.FullURL(false));
        const std::string problem = "its folder '" + NetPrintable(folder) + "' holds a control character";
        log_LogManagerC::Instance().Log('G', 0, lkimsg::c_msgLocationNotUsed, lkimsg::c_txtLocationNotUsed,
                                        "Upload", shown ? shown.get() : "", problem.c_str());
        return c_errBadArgument;
    }
    // Built only after the folder check, so the refusal above has no object to release.
    LkiServerLocationC* location = new LkiServerLocationC();
    location->m_Name = p_Name;
    lki_Attributes::SetItem(location, "Protocol", sys8Text(url.Protocol()));
    lki_Attributes::SetItem(location, "Host", sys8Text(url.Host()));
    lki_Attributes::SetItem(location, "Port", ascii(std::to_string(url.Port()).c_str()));
    lki_Attributes::SetItem(location, "User", sys8Text(url.Username()));
    lki_Attributes::SetItem(location, "Password", sys8Text(url.Password()));
    lki_Attributes::SetItem(location, "Directory", sys8Text(folder.c_str()));
    lki_Attributes::SetItem(location, "Priority", p_Priority.isEmpty() ? ascii("50") : p_Priority);
    m_Servers.Add(location);
    location->Release();  // the list holds the only reference
    m_ServerNames.add(p_Name);
    return 0;
}

ErrorT LkiServerManagerC::RemoveServer(JexLKIServerLocationI* p_Location) {
    if (p_Location == nullptr) {
        return c_errBadArgument;
    }
    // Looks for the same object, not the same name, so another location that happens to share the
    // name is not removed in its place.
    const long index = IndexOf(p_Location);
    if (index < 0) {
        return c_errFailure;
    }
    // The name is read before the list lets go: Remove may release the last reference and delete
    // the location.
    m_ServerNames.remove(nameOf(p_Location));
    m_Servers.Remove(static_cast<size_t>(index));
    return 0;
}

JexLKIServerLocationI* LkiServerManagerC::FindServer(StringC p_Name) {
    for (size_t i = 0; i < m_Servers.GetSize(); ++i) {
        if (nameOf(m_Servers.At(i)) == p_Name) {
            // Get adds a reference, so the caller must Release the result. The first match in
            // priority order wins.
            return m_Servers.Get(i);
        }
    }
    return nullptr;
}

ErrorT LkiServerManagerC::ClearServers() {
    m_Servers.Clear();
    // Names left behind would make AddServer refuse locations that are no longer listed. The bad
    // list is kept, and with it the locations that resolved URLs may still point at.
    m_ServerNames.clear();
    return 0;
}

size_t LkiServerManagerC::GetNumberOfServers() { return m_Servers.GetSize(); }

JexLKIServerLocationI* LkiServerManagerC::GetServer(size_t p_Index) {
    // The range is checked first because the array's own Get asserts on an index past the end;
    // here that is an ordinary null answer.
    return p_Index < m_Servers.GetSize() ? m_Servers.Get(p_Index) : nullptr;
}

JexLKIServerLocationI* LkiServerManagerC::GetCurrentServer() {
    // With A at 10 and B at 50 and the index at 0, A is current; once A is marked bad, B slides to
    // index 0 and takes over. An index past the end gives null.
    return GetServer(m_CurrentServerIndex);
}

ErrorT LkiServerManagerC::MarkAsBad(JexLKIServerLocationI* p_Location) {
    JexLKIServerLocationI* current = nullptr;
    if (p_Location == nullptr) {
        current = GetCurrentServer();
        if (current == nullptr) {
            return c_errFailure;  // nothing to record
        }
        p_Location = current;
    }
    // Goes into the bad list before it leaves the main one, so a reference is held throughout and
    // the object outlives the move. A location that was not listed is still recorded, since
    // RemoveServer's result is ignored.
    m_BadServers.Add(p_Location);
    (void)RemoveServer(p_Location);
    // Only the reference obtained from GetCurrentServer is given back; a location passed in stays
    // the caller's.
    if (current != nullptr) {
        current->Release();
    }
    return 0;
}

ErrorT LkiServerManagerC::SortOnPriority() {
    // Needed after the Priority of a listed location is changed, since the list does not notice
    // such a change by itself.
    m_Servers.SortOnPriority();
    return 0;
}

ErrorT LkiServerManagerC::FreeResolvedUrl(LkiResolvedLocationC* p_Resolved) {
    // Null is accepted, as delete ignores it. The location is not released, because the resolved
    // URL holds no reference on it.
    delete p_Resolved;
    return 0;
}
