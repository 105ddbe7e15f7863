// XmlBinderC: reads XML into the objects of a document-type handler. Each
// element becomes a node made by the handler; its attributes, text, kept
// entity references and child elements are handed to that node.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"
#include "common/xmlbind/XmlNodeStackC.h"
#include "common/xmlparse/wrapper/XmlParserC.h"

class XmlDocTypeHandlerI;
class XmlDocumentI;
class XmlNodeBytesFactoryI;

// Serves one document: made, fed blocks with parseText (the last one
// final), asked for document(), destroyed. The first failure of the parser,
// the handler or a node is sticky; later events do nothing.
//
// Ownership: a node belongs to the binder until it has been handed to its
// parent with addChild, and the document until document() has handed it
// out. What the binder still holds when it is destroyed (the nodes of
// elements left open by a failure, the document of a failed read) is
// deleted then; a node that cannot be handed on (its parent was skipped or
// refused it, or its attributes were refused) is deleted at once.
class XmlBinderC : public XmlParserC {
public:
    // expand: entity references become text; otherwise they are kept.
    // A null or empty encoding lets the parser detect the input encoding.
    XmlBinderC(XmlDocTypeHandlerI* handler, BooleanT expand, const char* encoding);
    ~XmlBinderC() override;

    // Feeds one block: 0, the sticky failure, or 0xE0CD0000 + the parser's
    // code. Feeding after a failure is a broken invariant.
    ErrorT parseText(const char* bytes, size_t length, BooleanT final);
    // The finished document (after the final block), handed to the caller.
    XmlDocumentI* document();
    // The parser's position; after a failure of the handler or a node, the
    // position of the event that failed (the parser goes on to the end of
    // the block, ignoring what follows).
    int getCurrentLineNumber() { return m_failLine >= 0 ? m_failLine : GetCurrentLineNumber(); }
    int getCurrentColumnNumber() {
        return m_failLine >= 0 ? m_failColumn : GetCurrentColumnNumber();
    }
    // The parser's text for a parser failure; a fixed text otherwise.
    StringC getErrorString();

    void StartElement(StringC name, StringC* names, StringC* values, int count) override;
    void EndElement(StringC name) override;
    void CharacterData(StringC s) override;
    int EntityRef(int is_in_attr_value, StringC name, StringC* value) override;

    XmlDocTypeHandlerI* dth;  // not owned
    BooleanT expand;
    ErrorT err_code;          // the first failure
    XmlNodeStackC nodeStack;  // nodes of the open elements
    XmlDocumentI* root;       // the document of the root element
    // Character data since the last flush, as UTF-8: the pieces are joined
    // here and become one string only when they are handed to a node.
    std::string text;

protected:
    // An element inside the root goes to the handler's bytes side when it
    // has one (see XmlNodeBytesFactoryI); otherwise to the StringC form.
    void StartElement(const XML_Char* name, const XML_Char** atts, int num_atts) override;
    // The end tag's name is not needed, and character data is gathered as
    // bytes: these skip making strings for them.
    void EndElement(const XML_Char* name) override;
    void CharacterData(const XML_Char* s, int len) override;
    // A predefined entity as written, when references are expanded, goes
    // back to the parser without a string made for its name.
    int EntityRef(int is_in_attr_value, const XML_Char* name, XML_Char** value,
                  int* length) override;

private:
    // Whether a start tag is to make a node: no failure yet, the pending
    // text handed over, the depth within bounds.
    bool startingElement();
    // The handler's bytes side, when the bytes are to reach it.
    XmlNodeBytesFactoryI* bytesFactory();
    void endElement();
    void appendText(const char* bytes, size_t n);
    // Hands the pending text to the innermost node, its white space at each
    // end folded into one blank.
    void flushText();
    void fail(ErrorT code);
    // The replacement of a predefined entity name in any letter case; false
    // for another name.
    static bool predefined(const StringC& name, StringC& value);
    // One of the five names in lower case, which the parser knows itself.
    static bool isPredefinedAsWritten(const StringC& name);
    static bool isPredefinedAsWritten(std::string_view name);

    BooleanT m_rootTaken;
    bool m_bytesChecked;  // m_bytes is known
    XmlNodeBytesFactoryI* m_bytes;
    int m_failLine;  // -1 until a callback fails
    int m_failColumn;
};
