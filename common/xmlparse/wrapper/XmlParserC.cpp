#include "common/xmlparse/wrapper/XmlParserC.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/string/api/UTF8C.h"
#include "common/xmlparse/wrapper/XmlNameCache.h"

namespace {

// The parser hands out well-formed UTF-8: it is taken without decoding.
StringC text(const XML_Char* s) { return StringC(s, StringC::CC_VALID_UTF8); }
StringC text(const XML_Char* s, int len) {
    return xmlwrap::parserText(s, len > 0 ? static_cast<size_t>(len) : 0);
}
StringC name(const XML_Char* s) { return xmlwrap::cachedName(s, std::strlen(s)); }
StringC value(const XML_Char* s) { return xmlwrap::parserText(s, std::strlen(s)); }

// A forced encoding's UTF-8 text, or null for none.
class EncodingNameT {
public:
    explicit EncodingNameT(const StringC& name) : m_bytes(name) {}
    const XML_Char* get() const {
        return m_bytes.bytes() > 0 ? reinterpret_cast<const XML_Char*>(m_bytes.value()) : nullptr;
    }

private:
    UTF8C m_bytes;
};

const XML_Char* utf8(const UTF8C& u) { return reinterpret_cast<const XML_Char*>(u.value()); }

// Attribute strings of one start tag: on the stack for the usual few.
class AttributeArrayT {
public:
    explicit AttributeArrayT(int n) : m_n(n > 0 ? n : 0), m_made(0), m_all(local()) {
        if (m_n > c_local) {
            m_all = static_cast<StringC*>(::operator new(sizeof(StringC) * m_n));
        }
    }
    ~AttributeArrayT() {
        for (int i = 0; i < m_made; ++i) {
            m_all[i].~StringC();
        }
        if (m_all != local()) {
            ::operator delete(m_all);
        }
    }
    AttributeArrayT(const AttributeArrayT&) = delete;
    AttributeArrayT& operator=(const AttributeArrayT&) = delete;

    // Names in the first half, values in the second.
    void fill(const XML_Char** atts) {
        const int pairs = m_n / 2;
        for (int i = 0; i < pairs; ++i, ++m_made) {
            new (&m_all[i]) StringC(name(atts[2 * i]));
        }
        for (int i = 0; i < pairs; ++i, ++m_made) {
            new (&m_all[pairs + i]) StringC(value(atts[2 * i + 1]));
        }
    }
    StringC* names() { return m_all; }
    StringC* values() { return m_all + m_n / 2; }

private:
    static constexpr int c_local = 16;
    StringC* local() { return reinterpret_cast<StringC*>(m_storage); }

    alignas(StringC) unsigned char m_storage[c_local * sizeof(StringC)];
    int m_n;
    int m_made;
    StringC* m_all;
};

}  // namespace

XmlParserC::XmlParserC(StringC encoding) : XmlTeskParserC(EncodingNameT(encoding).get()) {}

XmlParserC::XmlParserC(StringC encoding, UTF8T namespaceSeparator)
    : XmlTeskParserC(EncodingNameT(encoding).get(), static_cast<XML_Char>(namespaceSeparator)) {}

XmlParserC::XmlParserC(XmlParserC* parent, StringC context, StringC encoding)
    : XmlTeskParserC(parent, utf8(UTF8C(context)), EncodingNameT(encoding).get()) {}

XmlParserC::~XmlParserC() {}

void XmlParserC::StartElement(StringC, StringC*, StringC*, int) {}
void XmlParserC::EndElement(StringC) {}
void XmlParserC::CharacterData(StringC) {}
void XmlParserC::ProcessingInstruction(StringC, StringC) {}
void XmlParserC::Comment(StringC) {}
void XmlParserC::Default(StringC) {}
void XmlParserC::UnparsedEntityDecl(StringC, StringC, StringC, StringC, StringC) {}
void XmlParserC::NotationDecl(StringC, StringC, StringC, StringC) {}
void XmlParserC::StartNamespaceDecl(StringC, StringC) {}
void XmlParserC::EndNamespaceDecl(StringC) {}
int XmlParserC::ExternalEntityRef(StringC, StringC, StringC, StringC) { return 1; }
int XmlParserC::EntityRef(int, StringC, StringC*) { return -1; }
int XmlParserC::UnknownEncoding(StringC, Encoding*) { return 0; }

StringC XmlParserC::Base() { return text(GetBase()); }

int XmlParserC::SetBase(StringC base) {
    const UTF8C u(base);
    return XmlTeskParserC::SetBase(utf8(u));
}

StringC XmlParserC::ErrorString(int code) { return text(XmlTeskParserC::ErrorString(code)); }

void XmlParserC::StartElement(const XML_Char* tag, const XML_Char** atts, int num_atts) {
    AttributeArrayT array(num_atts);
    array.fill(atts);
    StartElement(::name(tag), array.names(), array.values(), num_atts / 2);
}

void XmlParserC::EndElement(const XML_Char* tag) { EndElement(::name(tag)); }

void XmlParserC::CharacterData(const XML_Char* s, int len) { CharacterData(text(s, len)); }

void XmlParserC::ProcessingInstruction(const XML_Char* target, const XML_Char* data) {
    ProcessingInstruction(text(target), text(data));
}

void XmlParserC::Comment(const XML_Char* data) { Comment(text(data)); }

void XmlParserC::StartCdataSection() {}

void XmlParserC::EndCdataSection() {}

void XmlParserC::Default(const XML_Char* s, int len) { Default(text(s, len)); }

void XmlParserC::UnparsedEntityDecl(const XML_Char* entityName, const XML_Char* base,
                                    const XML_Char* systemId, const XML_Char* publicId,
                                    const XML_Char* notationName) {
    UnparsedEntityDecl(text(entityName), text(base), text(systemId), text(publicId),
                       text(notationName));
}

void XmlParserC::NotationDecl(const XML_Char* notationName, const XML_Char* base,
                              const XML_Char* systemId, const XML_Char* publicId) {
    NotationDecl(text(notationName), text(base), text(systemId), text(publicId));
}

void XmlParserC::StartNamespaceDecl(const XML_Char* prefix, const XML_Char* uri) {
    StartNamespaceDecl(text(prefix), text(uri));
}

void XmlParserC::EndNamespaceDecl(const XML_Char* prefix) { EndNamespaceDecl(text(prefix)); }

int XmlParserC::NotStandalone() { return 1; }

int XmlParserC::ExternalEntityRef(const XML_Char* context, const XML_Char* base,
                                  const XML_Char* systemId, const XML_Char* publicId) {
    return ExternalEntityRef(text(context), text(base), text(systemId), text(publicId));
}

int XmlParserC::EntityRef(int is_in_attr_value, const XML_Char* name, XML_Char** value,
                          int* length) {
    StringC replacement;
    const int r = EntityRef(is_in_attr_value, text(name), &replacement);
    if (r > 0) {
        return r;
    }
    if (r < 0 && replacement.isEmpty()) {
        return r;  // no text: the parser's own handling follows
    }
    const UTF8C u(replacement);
    const size_t n = std::strlen(utf8(u));
    if (n > static_cast<size_t>(INT_MAX)) {
        return XML_ERROR_NO_MEMORY;
    }
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy == nullptr) {
        // Without room for the text the parse cannot go on as asked.
        return XML_ERROR_NO_MEMORY;
    }
    std::memcpy(copy, u.value(), n);
    copy[n] = '\0';
    *value = copy;
    *length = static_cast<int>(n);
    return r;
}

int XmlParserC::UnknownEncoding(const XML_Char* name, Encoding* info) {
    return UnknownEncoding(text(name), info);
}
