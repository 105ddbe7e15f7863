#include "common/xmlbind/XmlBindCodes.h"

namespace {

struct XmlMessageT {
    ErrorT m_code;
    const char* m_text;  // 0x01, style, 0x01, severity, 0x01, problem
};

const XmlMessageT c_messages[] = {
    {c_errXmlNoOpenElement, "\001\001e\001End tag without an open element"},
    {c_errXmlAttrOnText, "\001\001e\001Attributes are not allowed on a text-only element"},
    {c_errXmlChildOnLeaf, "\001\001e\001Child elements are not allowed in this element"},
    {c_errXmlTextNotAllowed, "\001\001e\001Text is not allowed in this element"},
    {c_errXmlNoSuchAttr, "\001\001e\001No such attribute"},
    {c_errXmlEntityRef, "\001\001e\001Entity references cannot be kept in this element"},
    {c_errXmlBadName, "\001\001e\001'%1$S' is not a valid XML name"},
    {c_errXmlBadPublicId, "\001\001e\001'%1$S' is not a valid public identifier"},
    {c_errXmlBadSystemId, "\001\001e\001'%1$S' is not a valid system identifier"},
    {c_errXmlTooDeep, "\001\001e\001XML elements are nested too deeply"},
};

}  // namespace

const char* XmlBindErrorText(ErrorT code) {
    for (const XmlMessageT& m : c_messages) {
        if (m.m_code == code) {
            return m.m_text;
        }
    }
    return nullptr;
}
