#include "tracker/trklib/IBMTagParserC.h"

#include <strings.h>

#include "common/string/api/StringTokenizerC.h"
#include "tracker/trklib/IBMTAGC.h"

IBMTagParserC::IBMTagParserC(IBMTAGC* tag, const char* nameElement, const char* versionElement)
    : XmlParserC(StringC()),
      m_ProductInfo(tag),
      m_NameElement(nameElement),
      m_VersionElement(versionElement) {}

IBMTagParserC::~IBMTagParserC() {}

void IBMTagParserC::StartElement(const XML_Char*, const XML_Char**, int) { m_ProductCData.clear(); }

void IBMTagParserC::CharacterData(const XML_Char* text, int length) {
    // Pieces are appended: a line break arrives as a piece of its own.
    if (length > 0) m_ProductCData.append(text, static_cast<size_t>(length));
}

void IBMTagParserC::EndElement(const XML_Char* name) {
    const bool isName = strcasecmp(name, m_NameElement) == 0;
    if (!isName && strcasecmp(name, m_VersionElement) != 0) return;
    static const StringC s_white(" \t\n\r", StringC::CC_ASCII);
    const StringC text = StringTokenizerC::StripWhite(
        StringC(m_ProductCData.data(), m_ProductCData.size(), StringC::CC_UTF8), s_white);
    if (isName) {
        m_ProductInfo->SetProductName(text);
    } else {
        m_ProductInfo->SetProductVersion(text);
    }
}

SWTAGParserC::SWTAGParserC(SWTAGC* tag) : IBMTagParserC(tag, "ProductName", "ProductVersion") {}

CMPTAGParserC::CMPTAGParserC(CMPTAGC* tag)
    : IBMTagParserC(tag, "ComponentName", "ComponentVersion") {}
