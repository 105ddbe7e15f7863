// XmlTeskParserC: one event-driven parser as an object. Every handler of
// the parser is installed and reaches a virtual operation of the same name,
// with the texts as the parser hands them out (UTF-8 character arrays).
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/xmlparse/XmlParse.h"

// The object owns its handle. When the handle cannot be made (memory
// exhausted) no operation touches it: Parse and ParseBuffer fail,
// GetErrorCode answers XML_ERROR_NO_MEMORY and the positions are 0.
//
// Slot order (a binary interface): destructor (two entries), StartElement,
// EndElement, CharacterData, ProcessingInstruction, Comment,
// StartCdataSection, EndCdataSection, Default, UnparsedEntityDecl,
// NotationDecl, StartNamespaceDecl, EndNamespaceDecl, NotStandalone,
// ExternalEntityRef, EntityRef, UnknownEncoding.
class XmlTeskParserC {
public:
    typedef XML_Encoding Encoding;

    // encoding forces the input encoding; null lets the parser detect it.
    explicit XmlTeskParserC(const XML_Char* encoding);
    // With namespace processing.
    XmlTeskParserC(const XML_Char* encoding, XML_Char namespaceSeparator);
    // For an external entity of parent's document; context is the text
    // parent's ExternalEntityRef received.
    XmlTeskParserC(XmlTeskParserC* parent, const XML_Char* context, const XML_Char* encoding);
    virtual ~XmlTeskParserC();
    XmlTeskParserC(const XmlTeskParserC&) = delete;
    XmlTeskParserC& operator=(const XmlTeskParserC&) = delete;

    // The defaults do nothing unless stated.
    // num_atts: the entries of atts written in the start tag (names and
    // values counted separately).
    virtual void StartElement(const XML_Char* name, const XML_Char** atts, int num_atts);
    virtual void EndElement(const XML_Char* name);
    virtual void CharacterData(const XML_Char* s, int len);
    virtual void ProcessingInstruction(const XML_Char* target, const XML_Char* data);
    virtual void Comment(const XML_Char* data);
    virtual void StartCdataSection();
    virtual void EndCdataSection();
    // With a default handler installed, references in content to internal
    // entities arrive here unexpanded.
    virtual void Default(const XML_Char* s, int len);
    virtual void UnparsedEntityDecl(const XML_Char* entityName, const XML_Char* base,
                                    const XML_Char* systemId, const XML_Char* publicId,
                                    const XML_Char* notationName);
    virtual void NotationDecl(const XML_Char* notationName, const XML_Char* base,
                              const XML_Char* systemId, const XML_Char* publicId);
    virtual void StartNamespaceDecl(const XML_Char* prefix, const XML_Char* uri);
    virtual void EndNamespaceDecl(const XML_Char* prefix);
    // 1: go on.
    virtual int NotStandalone();
    // 1: accepted; the entity is not read.
    virtual int ExternalEntityRef(const XML_Char* context, const XML_Char* base,
                                  const XML_Char* systemId, const XML_Char* publicId);
    // The entity-reference hook (see XML_EntityRefHandler): sets *length to
    // 0 and answers -1, leaving the reference to the parser.
    virtual int EntityRef(int is_in_attr_value, const XML_Char* name, XML_Char** value,
                          int* length);
    // 0: not known.
    virtual int UnknownEncoding(const XML_Char* name, Encoding* info);

    // Forwards to the handle (see XmlParse.h). Parse and ParseBuffer are
    // true while the document is well-formed so far.
    BooleanT Parse(const char* s, int len, int isFinal);
    void* GetBuffer(int len);
    BooleanT ParseBuffer(int len, int isFinal);
    XML_Error GetErrorCode();
    int GetCurrentLineNumber();
    int GetCurrentColumnNumber();
    long GetCurrentByteIndex();
    int GetCurrentByteCount();
    const XML_Char* GetBase();
    int SetBase(const XML_Char* base);
    static const XML_LChar* ErrorString(int code);

    // Installs every handler on the handle, with this object as user data.
    void SetHandlers();

    XML_Parser parser;
};
