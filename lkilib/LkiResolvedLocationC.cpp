/*
 * Turns composed URL text into a parsed URL and answers for it from two sources. Protocol, full
 * URL and local path come from the URLC base, while user, password and proxy are read from the
 * location at each call, so a later change to the location shows. MarkAsBad hands the location
 * back to its manager.
 */
#include "lkilib/LkiResolvedLocationC.h"

#include "common/cmnlib/assert.h"
#include "common/string/api/Sys8C.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiAttributes.h"
#include "lkilib/LkiServerManagerC.h"

namespace {

// The text of a new[] array, which is freed.
StringC takeText(char* p_Text) {
    // The text is built before the array is freed. A null array gives empty text, and delete[] on
    // null does nothing.
    StringC text = p_Text != nullptr ? StringC(p_Text, StringC::CC_SYS8) : StringC();
    delete[] p_Text;
    return text;
}

}  // namespace

LkiResolvedLocationC::LkiResolvedLocationC(StringC p_Url, JexLKIServerLocationI* p_Location,
                                           LkiServerManagerC* p_Manager)
    : URLC(), m_Location(p_Location), m_ServerManager(p_Manager) {
    // Keeps the converted bytes alive while FromString reads them.
    const Sys8C bytes(p_Url);
    FromString(bytes.value(), nullptr);
}

void LkiResolvedLocationC::MarkAsBad() {
    if (m_Location == nullptr || m_ServerManager == nullptr) {
        CMN_ASSERT_MSG(false, "m_Location != 0 && m_ServerManager != 0");
        return;
    }
    (void)m_ServerManager->MarkAsBad(m_Location);
}

StringC LkiResolvedLocationC::GetURL() const { return takeText(FullURL(1)); }

StringC LkiResolvedLocationC::Attribute(const char* p_Name) const {
    if (m_Location == nullptr) {
        CMN_ASSERT_MSG(false, "m_Location != 0");
        return StringC();
    }
    return lki_Attributes::Item(m_Location, p_Name);
}

StringC LkiResolvedLocationC::GetUser() const { return Attribute("User"); }

StringC LkiResolvedLocationC::GetPassword() const { return Attribute("Password"); }

StringC LkiResolvedLocationC::GetProxy() const { return Attribute("Proxy"); }

StringC LkiResolvedLocationC::GetProtocol() const { return StringC(Protocol(), StringC::CC_SYS8); }

StringC LkiResolvedLocationC::GetNative() const { return takeText(ToNative()); }
