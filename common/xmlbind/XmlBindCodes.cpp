#include "common/xmlbind/XmlBindCodes.h"

namespace {

const MessageT c_messages[] = {
    {c_errXmlNoOpenElement, MESSAGE_RECORD("e", "End tag without an open element")},
    {c_errXmlAttrOnText, MESSAGE_RECORD("e", "Attributes are not allowed on a text-only element")},
    {c_errXmlChildOnLeaf, MESSAGE_RECORD("e", "Child elements are not allowed in this element")},
    {c_errXmlTextNotAllowed, MESSAGE_RECORD("e", "Text is not allowed in this element")},
    {c_errXmlNoSuchAttr, MESSAGE_RECORD("e", "No such attribute")},
    {c_errXmlEntityRef, MESSAGE_RECORD("e", "Entity references cannot be kept in this element")},
    {c_errXmlBadName, MESSAGE_RECORD("e", "'%1$S' is not a valid XML name")},
    {c_errXmlBadPublicId, MESSAGE_RECORD("e", "'%1$S' is not a valid public identifier")},
    {c_errXmlBadSystemId, MESSAGE_RECORD("e", "'%1$S' is not a valid system identifier")},
    {c_errXmlTooDeep, MESSAGE_RECORD("e", "XML elements are nested too deeply")},
};

}  // namespace

const MessageTableC c_xmlBindMessages(c_messages);
