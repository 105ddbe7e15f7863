// XmlParserC: the base of every application XML parser. The parser's texts
// arrive as StringC values through a second set of virtual operations; a
// subclass overrides the operations it needs at either level.
#pragma once

#include "common/string/api/StringC.h"
#include "common/xmlparse/wrapper/XmlTeskParserC.h"

// The strings handed to the StringC operations live for the call only.
//
// Slot order: those of XmlTeskParserC (the character-array operations
// overridden here convert and forward), then StartElement, EndElement,
// CharacterData, ProcessingInstruction, Comment, Default,
// UnparsedEntityDecl, NotationDecl, StartNamespaceDecl, EndNamespaceDecl,
// ExternalEntityRef, EntityRef, UnknownEncoding of the StringC level.
class XmlParserC : private XmlTeskParserC {
public:
    using XmlTeskParserC::Encoding;

    // An empty encoding lets the parser detect the input's encoding;
    // otherwise it is forced.
    explicit XmlParserC(StringC encoding);
    // With namespace processing.
    XmlParserC(StringC encoding, UTF8T namespaceSeparator);
    // For an external entity of parent's document; an empty encoding is
    // none.
    XmlParserC(XmlParserC* parent, StringC context, StringC encoding);
    ~XmlParserC() override;

    // The defaults do nothing unless stated.
    // num_atts pairs: names[i] and values[i] belong together; only the
    // attributes written in the start tag (no declared defaults).
    virtual void StartElement(StringC name, StringC* names, StringC* values, int num_atts);
    virtual void EndElement(StringC name);
    virtual void CharacterData(StringC s);
    virtual void ProcessingInstruction(StringC target, StringC data);
    virtual void Comment(StringC data);
    virtual void Default(StringC s);
    virtual void UnparsedEntityDecl(StringC entityName, StringC base, StringC systemId,
                                    StringC publicId, StringC notationName);
    virtual void NotationDecl(StringC notationName, StringC base, StringC systemId,
                              StringC publicId);
    virtual void StartNamespaceDecl(StringC prefix, StringC uri);
    virtual void EndNamespaceDecl(StringC prefix);
    // 1: accepted; the entity is not read.
    virtual int ExternalEntityRef(StringC context, StringC base, StringC systemId,
                                  StringC publicId);
    // The entity-reference hook: greater than 0 fails the parse with that
    // code; 0 uses *value as it stands (character data, or part of the
    // attribute value); less than 0 parses a non-empty *value in place of
    // the reference and leaves the reference to the parser when *value is
    // empty. The default answers -1.
    virtual int EntityRef(int is_in_attr_value, StringC name, StringC* value);
    // 0: not known.
    virtual int UnknownEncoding(StringC name, Encoding* info);

    using XmlTeskParserC::GetBuffer;
    using XmlTeskParserC::GetCurrentByteCount;
    using XmlTeskParserC::GetCurrentByteIndex;
    using XmlTeskParserC::GetCurrentColumnNumber;
    using XmlTeskParserC::GetCurrentLineNumber;
    using XmlTeskParserC::GetErrorCode;
    using XmlTeskParserC::Parse;
    using XmlTeskParserC::ParseBuffer;
    // The base URI.
    StringC Base();
    // 0 when the copy cannot be stored.
    int SetBase(StringC base);
    // The text of a parser code; empty for a code without one.
    static StringC ErrorString(int code);

protected:
    // The character-array level: each converts its texts and calls the
    // StringC operation of the same name. A subclass that overrides one
    // of them receives the raw texts instead.
    void StartElement(const XML_Char* name, const XML_Char** atts, int num_atts) override;
    void EndElement(const XML_Char* name) override;
    void CharacterData(const XML_Char* s, int len) override;
    void ProcessingInstruction(const XML_Char* target, const XML_Char* data) override;
    void Comment(const XML_Char* data) override;
    void StartCdataSection() override;
    void EndCdataSection() override;
    void Default(const XML_Char* s, int len) override;
    void UnparsedEntityDecl(const XML_Char* entityName, const XML_Char* base,
                            const XML_Char* systemId, const XML_Char* publicId,
                            const XML_Char* notationName) override;
    void NotationDecl(const XML_Char* notationName, const XML_Char* base, const XML_Char* systemId,
                      const XML_Char* publicId) override;
    void StartNamespaceDecl(const XML_Char* prefix, const XML_Char* uri) override;
    void EndNamespaceDecl(const XML_Char* prefix) override;
    int NotStandalone() override;
    int ExternalEntityRef(const XML_Char* context, const XML_Char* base, const XML_Char* systemId,
                          const XML_Char* publicId) override;
    int EntityRef(int is_in_attr_value, const XML_Char* name, XML_Char** value,
                  int* length) override;
    int UnknownEncoding(const XML_Char* name, Encoding* info) override;
};
