#include "common/xmlparse/wrapper/XmlTeskParserC.h"

namespace {

XmlTeskParserC* self(void* userData) { return static_cast<XmlTeskParserC*>(userData); }
XmlTeskParserC* owner(XML_Parser handle) { return self(XML_GetUserData(handle)); }

void startElement(void* ud, const XML_Char* name, const XML_Char** atts) {
    XmlTeskParserC* p = self(ud);
    p->StartElement(name, atts, XML_GetSpecifiedAttributeCount(p->parser));
}
void endElement(void* ud, const XML_Char* name) { self(ud)->EndElement(name); }
void characterData(void* ud, const XML_Char* s, int len) { self(ud)->CharacterData(s, len); }
void processingInstruction(void* ud, const XML_Char* target, const XML_Char* data) {
    self(ud)->ProcessingInstruction(target, data);
}
void comment(void* ud, const XML_Char* data) { self(ud)->Comment(data); }
void startCdataSection(void* ud) { self(ud)->StartCdataSection(); }
void endCdataSection(void* ud) { self(ud)->EndCdataSection(); }
void defaultText(void* ud, const XML_Char* s, int len) { self(ud)->Default(s, len); }
void unparsedEntityDecl(void* ud, const XML_Char* entityName, const XML_Char* base,
                        const XML_Char* systemId, const XML_Char* publicId,
                        const XML_Char* notationName) {
    self(ud)->UnparsedEntityDecl(entityName, base, systemId, publicId, notationName);
}
void notationDecl(void* ud, const XML_Char* notationName, const XML_Char* base,
                  const XML_Char* systemId, const XML_Char* publicId) {
    self(ud)->NotationDecl(notationName, base, systemId, publicId);
}
void startNamespaceDecl(void* ud, const XML_Char* prefix, const XML_Char* uri) {
    self(ud)->StartNamespaceDecl(prefix, uri);
}
void endNamespaceDecl(void* ud, const XML_Char* prefix) { self(ud)->EndNamespaceDecl(prefix); }
int notStandalone(void* ud) { return self(ud)->NotStandalone(); }
int externalEntityRef(XML_Parser handle, const XML_Char* context, const XML_Char* base,
                      const XML_Char* systemId, const XML_Char* publicId) {
    return owner(handle)->ExternalEntityRef(context, base, systemId, publicId);
}
int entityRef(XML_Parser handle, int is_in_attr_value, const XML_Char* name, XML_Char** value,
              int* length) {
    return owner(handle)->EntityRef(is_in_attr_value ? 1 : 0, name, value, length);
}
int unknownEncoding(void* data, const XML_Char* name, XML_Encoding* info) {
    return self(data)->UnknownEncoding(name, info);
}

}  // namespace

XmlTeskParserC::XmlTeskParserC(const XML_Char* encoding) : parser(XML_ParserCreate(encoding)) {
    SetHandlers();
}

XmlTeskParserC::XmlTeskParserC(const XML_Char* encoding, XML_Char namespaceSeparator)
    : parser(XML_ParserCreateNS(encoding, namespaceSeparator)) {
    SetHandlers();
}

XmlTeskParserC::XmlTeskParserC(XmlTeskParserC* parent, const XML_Char* context,
                               const XML_Char* encoding)
    : parser(parent != nullptr && parent->parser != nullptr
                 ? XML_ExternalEntityParserCreate(parent->parser, context, encoding)
                 : nullptr) {
    SetHandlers();
}

XmlTeskParserC::~XmlTeskParserC() {
    if (parser != nullptr) {
        XML_ParserFree(parser);
    }
}

void XmlTeskParserC::SetHandlers() {
    if (parser == nullptr) {
        return;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characterData);
    XML_SetProcessingInstructionHandler(parser, processingInstruction);
    XML_SetCommentHandler(parser, comment);
    XML_SetCdataSectionHandler(parser, startCdataSection, endCdataSection);
    XML_SetDefaultHandler(parser, defaultText);
    XML_SetUnparsedEntityDeclHandler(parser, unparsedEntityDecl);
    XML_SetNotationDeclHandler(parser, notationDecl);
    XML_SetNamespaceDeclHandler(parser, startNamespaceDecl, endNamespaceDecl);
    XML_SetNotStandaloneHandler(parser, notStandalone);
    XML_SetExternalEntityRefHandler(parser, externalEntityRef);
    XML_SetEntityRefHandler(parser, entityRef);
    XML_SetUnknownEncodingHandler(parser, unknownEncoding, this);
}

void XmlTeskParserC::StartElement(const XML_Char*, const XML_Char**, int) {}
void XmlTeskParserC::EndElement(const XML_Char*) {}
void XmlTeskParserC::CharacterData(const XML_Char*, int) {}
void XmlTeskParserC::ProcessingInstruction(const XML_Char*, const XML_Char*) {}
void XmlTeskParserC::Comment(const XML_Char*) {}
void XmlTeskParserC::StartCdataSection() {}
void XmlTeskParserC::EndCdataSection() {}
void XmlTeskParserC::Default(const XML_Char*, int) {}
void XmlTeskParserC::UnparsedEntityDecl(const XML_Char*, const XML_Char*, const XML_Char*,
                                        const XML_Char*, const XML_Char*) {}
void XmlTeskParserC::NotationDecl(const XML_Char*, const XML_Char*, const XML_Char*,
                                  const XML_Char*) {}
void XmlTeskParserC::StartNamespaceDecl(const XML_Char*, const XML_Char*) {}
void XmlTeskParserC::EndNamespaceDecl(const XML_Char*) {}
int XmlTeskParserC::NotStandalone() { return 1; }
int XmlTeskParserC::ExternalEntityRef(const XML_Char*, const XML_Char*, const XML_Char*,
                                      const XML_Char*) {
    return 1;
}
int XmlTeskParserC::EntityRef(int, const XML_Char*, XML_Char**, int* length) {
    *length = 0;
    return -1;
}
int XmlTeskParserC::UnknownEncoding(const XML_Char*, Encoding*) { return 0; }

BooleanT XmlTeskParserC::Parse(const char* s, int len, int isFinal) {
    return parser != nullptr && XML_Parse(parser, s, len, isFinal) != 0;
}

void* XmlTeskParserC::GetBuffer(int len) {
    return parser != nullptr ? XML_GetBuffer(parser, len) : nullptr;
}

BooleanT XmlTeskParserC::ParseBuffer(int len, int isFinal) {
    return parser != nullptr && XML_ParseBuffer(parser, len, isFinal) != 0;
}

XML_Error XmlTeskParserC::GetErrorCode() {
    return parser != nullptr ? XML_GetErrorCode(parser) : XML_ERROR_NO_MEMORY;
}

int XmlTeskParserC::GetCurrentLineNumber() {
    return parser != nullptr ? XML_GetCurrentLineNumber(parser) : 0;
}

int XmlTeskParserC::GetCurrentColumnNumber() {
    return parser != nullptr ? XML_GetCurrentColumnNumber(parser) : 0;
}

long XmlTeskParserC::GetCurrentByteIndex() {
    return parser != nullptr ? XML_GetCurrentByteIndex(parser) : -1;
}

int XmlTeskParserC::GetCurrentByteCount() {
    return parser != nullptr ? XML_GetCurrentByteCount(parser) : 0;
}

const XML_Char* XmlTeskParserC::GetBase() {
    return parser != nullptr ? XML_GetBase(parser) : nullptr;
}

int XmlTeskParserC::SetBase(const XML_Char* base) {
    return parser != nullptr ? XML_SetBase(parser, base) : 0;
}

const XML_LChar* XmlTeskParserC::ErrorString(int code) { return XML_ErrorString(code); }
