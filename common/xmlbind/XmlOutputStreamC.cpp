#include "common/xmlbind/XmlOutputStreamC.h"

#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlDocumentI.h"
#include "common/xmlbind/XmlEscape.h"
#include "common/xmlbind/XmlNameCheck.h"
#include "common/xmlbind/XmlNodeI.h"
#include "common/xmlbind/XmlUtf8View.h"

namespace {

// One indentation is one piece, up to this many tabs.
const char c_tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
constexpr int c_tabRun = sizeof c_tabs - 1;

const xmlescape::EscapeTableT* table(const void* t) {
    return static_cast<const xmlescape::EscapeTableT*>(t);
}

}  // namespace

// The pieces of one operation gathered into one write where they fit, so
// that a tag or an attribute reaches the sink as one piece; or those of many
// operations, gathered into the buffer of a BytesT.
class XmlOutputStreamC::PiecesT {
public:
    explicit PiecesT(XmlOutputStreamC& out)
        : m_out(out), m_buffer(m_local), m_size(sizeof m_local), m_used(0) {}
    // Goes on with the used bytes gathered in buffer.
    PiecesT(XmlOutputStreamC& out, char* buffer, size_t size, size_t used)
        : m_out(out), m_buffer(buffer), m_size(size), m_used(used) {}
    ~PiecesT() { flush(); }
    PiecesT(const PiecesT&) = delete;
    PiecesT& operator=(const PiecesT&) = delete;

    void add(const char* p, size_t n) {
        if (m_used + n > m_size) {
            flush();
            if (n > m_size / 2) {
                m_out.put(p, n);
                return;
            }
        }
        std::memcpy(m_buffer + m_used, p, n);
        m_used += n;
    }
    template <size_t N>
    void add(const char (&literal)[N]) {
        add(literal, N - 1);
    }
    void flush() {
        if (m_used > 0) {
            m_out.put(m_buffer, m_used);
            m_used = 0;
        }
    }
    // The bytes gathered, left in the buffer for the next operation.
    size_t keep() {
        const size_t used = m_used;
        m_used = 0;
        return used;
    }

private:
    XmlOutputStreamC& m_out;
    char* m_buffer;
    size_t m_size;
    size_t m_used;
    char m_local[512];
};

XmlOutputStreamC::XmlOutputStreamC()
    : empty_tag(false), no_children(false), in_tag(false), error(0), depth(0) {}

ErrorT XmlOutputStreamC::write(const StringC& s) {
    if (error == 0) {
        const ErrorT result = writeString(s);
        if (failed(result)) {
            error = result;
        }
    }
    return error;
}

ErrorT XmlOutputStreamC::writeBytes(const char* bytes, size_t n) {
    return writeString(StringC(bytes, n, StringC::CC_VALID_UTF8));
}

void XmlOutputStreamC::put(const char* bytes, size_t n) {
    if (error == 0) {
        const ErrorT result = writeBytes(bytes, n);
        if (failed(result)) {
            error = result;
        }
    }
}

void XmlOutputStreamC::refuse(ErrorT code, const StringC& text) {
    if (error == 0) {
        error = Error(code, c_xmlBindMessages.Record(code), ArgListC(text));
    }
}

void XmlOutputStreamC::putName(PiecesT& out, const char* name, size_t n, bool known,
                               const StringC* text) {
    if (known || xmlname::isName(reinterpret_cast<const unsigned char*>(name), n)) {
        out.add(name, n);
    } else if (text != nullptr) {
        refuse(c_errXmlBadName, *text);
    } else {
        refuse(c_errXmlBadName, StringC(name, n, StringC::CC_UTF8));
    }
}

void XmlOutputStreamC::putEscaped(PiecesT& out, const char* bytes, size_t n, const void* escapes) {
    table(escapes)->write(reinterpret_cast<const unsigned char*>(bytes), n,
                          [&out](const char* p, size_t k) { out.add(p, k); });
}

void XmlOutputStreamC::indentInto(PiecesT& out) {
    for (int left = depth; left > 0; left -= c_tabRun) {
        out.add(c_tabs, static_cast<size_t>(left < c_tabRun ? left : c_tabRun));
    }
}

void XmlOutputStreamC::indent() {
    PiecesT out(*this);
    indentInto(out);
}

void XmlOutputStreamC::closeTag() {
    if (!in_tag) {
        CMN_ASSERT(in_tag);
        return;
    }
    put(">", 1);
    in_tag = false;
}

void XmlOutputStreamC::finish() {
    if (in_tag) {
        closeTag();
        put("\n", 1);
    }
}

StringC XmlOutputStreamC::escapeText(StringC text) { return xmlescape::textTable().apply(text); }

StringC XmlOutputStreamC::escapeAttrVal(StringC text) { return xmlescape::attrTable().apply(text); }

StringC XmlOutputStreamC::escapeMagic(StringC text, StringC characters,
                                      const StringC* replacements) {
    return xmlescape::EscapeTableT(characters, replacements).apply(text);
}

ErrorT XmlOutputStreamC::startDocument(StringC root, StringC publicId, StringC systemId) {
    if (!xmlname::isName(root)) {
        refuse(c_errXmlBadName, root);
        return error;
    }
    if (!xmlname::isPublicId(publicId)) {
        refuse(c_errXmlBadPublicId, publicId);
        return error;
    }
    if (!xmlname::isSystemId(systemId)) {
        refuse(c_errXmlBadSystemId, systemId);
        return error;
    }
    const xmlbytes::Utf8ViewT rootBytes(root);
    const xmlbytes::Utf8ViewT publicBytes(publicId);
    const xmlbytes::Utf8ViewT systemBytes(systemId);
    PiecesT out(*this);
    out.add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ");
    out.add(rootBytes.chars(), rootBytes.size());
    if (publicBytes.size() > 0) {
        CMN_ASSERT(!systemId.isEmpty());
        out.add(" PUBLIC \"");
        out.add(publicBytes.chars(), publicBytes.size());
        out.add("\" \"");
        out.add(systemBytes.chars(), systemBytes.size());
        out.add("\"");
    } else if (systemBytes.size() > 0) {
        out.add(" SYSTEM \"");
        out.add(systemBytes.chars(), systemBytes.size());
        out.add("\"");
    }
    out.add(">\n\n");
    out.flush();
    return error;
}

ErrorT XmlOutputStreamC::saveObject(XmlDocumentI* doc) {
    XmlNodeI* node = doc->getNode();
    if (node == nullptr) {
        CMN_ASSERT(node != 0);
        return c_errBadArgument;
    }
    const ErrorT err = startDocument(node->getTag(), doc->getPublicId(), doc->getSystemId());
    if (err != 0) {
        return err;
    }
    return saveObject(node);
}

ErrorT XmlOutputStreamC::saveObject(XmlNodeI* node) {
    const StringC tag = node->getTag();
    ErrorT err = startObject(tag);
    if (err == 0) {
        err = node->saveTo(this);
    }
    if (err == 0) {
        err = endObject(tag);
    }
    return err;
}

ErrorT XmlOutputStreamC::startObject(StringC tag) {
    const xmlbytes::Utf8ViewT u(tag);
    {
        PiecesT out(*this);
        startTag(out, u.chars(), u.size(), false, &tag);
    }
    return error;
}

void XmlOutputStreamC::startTag(PiecesT& out, const char* tag, size_t n, bool known,
                                const StringC* text) {
    if (depth >= c_xmlMaxDepth && error == 0) {
        error = Error(c_errXmlTooDeep, c_xmlBindMessages.Record(c_errXmlTooDeep));
    }
    if (in_tag) {
        out.add(">\n");
        in_tag = false;
    }
    indentInto(out);
    out.add("<");
    putName(out, tag, n, known, text);
    in_tag = true;
    empty_tag = true;
    no_children = true;
    ++depth;
}

ErrorT XmlOutputStreamC::saveAttr(StringC name, StringC value) {
    const xmlbytes::Utf8ViewT n(name);
    const xmlbytes::Utf8ViewT v(value);
    {
        PiecesT out(*this);
        putAttr(out, n.chars(), n.size(), false, &name, v.chars(), v.size());
    }
    return error;
}

void XmlOutputStreamC::putAttr(PiecesT& out, const char* name, size_t n, bool known,
                               const StringC* text, const char* value, size_t bytes) {
    if (!in_tag) {
        CMN_ASSERT(in_tag);
        if (error == 0) {
            error = c_errFailure;
        }
        return;
    }
    out.add(" ");
    putName(out, name, n, known, text);
    if (error == 0) {
        out.add("=\"");
        putEscaped(out, value, bytes, &xmlescape::attrTable());
        out.add("\"");
    }
}

ErrorT XmlOutputStreamC::saveText(StringC text) {
    PiecesT out(*this);
    if (in_tag) {
        out.add(">");
        in_tag = false;
    }
    const xmlbytes::Utf8ViewT u(text);
    const char* bytes = u.chars();
    size_t from = 0;
    size_t to = u.size();
    // A blank is one byte, and escaping leaves blanks as they are.
    if (to > 0 && bytes[0] == ' ') {
        out.add("\n");
        indentInto(out);
        from = 1;
    }
    const bool trailing = to > from && bytes[to - 1] == ' ';
    if (trailing) {
        --to;
    }
    putEscaped(out, bytes + from, to - from, &xmlescape::textTable());
    if (trailing) {
        out.add("\n");
        --depth;
        indentInto(out);
        ++depth;
    }
    out.flush();
    empty_tag = false;
    return error;
}

ErrorT XmlOutputStreamC::endObject(StringC tag) {
    const xmlbytes::Utf8ViewT u(tag);
    {
        PiecesT out(*this);
        endTag(out, u.chars(), u.size());
    }
    return error;
}

void XmlOutputStreamC::endTag(PiecesT& out, const char* tag, size_t n) {
    --depth;
    if (empty_tag) {
        out.add("/>\n");
    } else {
        if (!no_children) {
            indentInto(out);
        }
        out.add("</");
        out.add(tag, n);
        out.add(">\n");
    }
    in_tag = false;
    empty_tag = false;
    no_children = false;
}

// ---- BytesT ---------------------------------------------------------------

XmlOutputStreamC::BytesT::~BytesT() { flush(); }

void XmlOutputStreamC::BytesT::flush() {
    PiecesT out(m_Out, m_Buffer, sizeof m_Buffer, m_Used);
    m_Used = 0;
}

ErrorT XmlOutputStreamC::BytesT::startObject(const char* tag, size_t n, bool known) {
    PiecesT out(m_Out, m_Buffer, sizeof m_Buffer, m_Used);
    m_Out.startTag(out, tag, n, known, nullptr);
    m_Used = out.keep();
    return m_Out.error;
}

ErrorT XmlOutputStreamC::BytesT::saveAttr(const char* name, size_t n, bool known, const char* value,
                                          size_t bytes) {
    PiecesT out(m_Out, m_Buffer, sizeof m_Buffer, m_Used);
    m_Out.putAttr(out, name, n, known, nullptr, value, bytes);
    m_Used = out.keep();
    return m_Out.error;
}

ErrorT XmlOutputStreamC::BytesT::endObject(const char* tag, size_t n) {
    PiecesT out(m_Out, m_Buffer, sizeof m_Buffer, m_Used);
    m_Out.endTag(out, tag, n);
    m_Used = out.keep();
    return m_Out.error;
}

ErrorT XmlOutputStreamC::saveEntityRef(StringC) {
    CMN_ASSERT_MSG(false, "Entity references not supported");
    if (error == 0) {
        error = c_errUnsupported;
    }
    return error;
}

ErrorT XmlOutputStreamC::addKey(StringC, unsigned char*, size_t) { return 0; }
