#include "common/xmlbind/XmlOutputStreamC.h"

#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/string/api/UTF8C.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlDocumentI.h"
#include "common/xmlbind/XmlEscape.h"
#include "common/xmlbind/XmlNameCheck.h"
#include "common/xmlbind/XmlNodeI.h"

namespace {

// The fixed pieces of the output, made on first use.
struct PiecesT {
    static StringC a(const char* s) { return StringC(s, StringC::CC_ASCII); }

    StringC newline = a("\n");
    StringC open_tag = a("<");
    StringC close_tag = a(">");
    StringC close_empty_tag = a("/>\n");
    StringC open_end_tag = a("</");
    StringC close_end_tag = a(">\n");
    StringC attr_open = a(" ");
    StringC attr_equals = a("=\"");
    StringC attr_close = a("\"");
    StringC xml_decl = a("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ");
    StringC public_open = a(" PUBLIC \"");
    StringC system_open = a(" SYSTEM \"");
    StringC ids_between = a("\" \"");
    StringC doctype_close = a(">\n\n");
    // Runs of 1 to c_tabRuns tabs, so that one indentation is one piece.
    static constexpr int c_tabRuns = 16;
    StringC tabs[c_tabRuns + 1];

    PiecesT() {
        for (int i = 1; i <= c_tabRuns; ++i) {
            tabs[i] = tabs[i - 1] + StringC(static_cast<UCS4T>('\t'));
        }
    }
};

const PiecesT& pieces() {
    static const PiecesT p;
    return p;
}

}  // namespace

XmlOutputStreamC::XmlOutputStreamC()
    : empty_tag(false), no_children(false), in_tag(false), error(0), depth(0) {}

ErrorT XmlOutputStreamC::write(StringC s) {
    if (error == 0) {
        const ErrorT result = writeString(s);
        if (failed(result)) {
            error = result;
        }
    }
    return error;
}

void XmlOutputStreamC::refuse(ErrorT code, const StringC& text) {
    if (error == 0) {
        error = Error(code, XmlBindErrorText(code), ArgListC(text));
    }
}

bool XmlOutputStreamC::checkName(const StringC& name) {
    if (xmlname::isName(name)) {
        return true;
    }
    refuse(c_errXmlBadName, name);
    return false;
}

void XmlOutputStreamC::indent() {
    const PiecesT& p = pieces();
    for (int left = depth; left > 0; left -= PiecesT::c_tabRuns) {
        write(p.tabs[left < PiecesT::c_tabRuns ? left : PiecesT::c_tabRuns]);
    }
}

void XmlOutputStreamC::closeTag() {
    if (!in_tag) {
        CMN_ASSERT(in_tag);
        return;
    }
    write(pieces().close_tag);
    in_tag = false;
}

void XmlOutputStreamC::finish() {
    if (in_tag) {
        closeTag();
        write(pieces().newline);
    }
}

StringC XmlOutputStreamC::escapeText(StringC text) { return xmlescape::textTable().apply(text); }

StringC XmlOutputStreamC::escapeAttrVal(StringC text) { return xmlescape::attrTable().apply(text); }

StringC XmlOutputStreamC::escapeMagic(StringC text, StringC characters,
                                      const StringC* replacements) {
    return xmlescape::EscapeTableT(characters, replacements).apply(text);
}

ErrorT XmlOutputStreamC::startDocument(StringC root, StringC publicId, StringC systemId) {
    if (!checkName(root)) {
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
    const PiecesT& p = pieces();
    write(p.xml_decl);
    write(root);
    if (!publicId.isEmpty()) {
        CMN_ASSERT(!systemId.isEmpty());
        write(p.public_open);
        write(publicId);
        write(p.ids_between);
        write(systemId);
        write(p.attr_close);
    } else if (!systemId.isEmpty()) {
        write(p.system_open);
        write(systemId);
        write(p.attr_close);
    }
    return write(p.doctype_close);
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
    if (depth >= c_xmlMaxDepth && error == 0) {
        error = Error(c_errXmlTooDeep, XmlBindErrorText(c_errXmlTooDeep));
    }
    checkName(tag);
    const PiecesT& p = pieces();
    if (in_tag) {
        closeTag();
        write(p.newline);
    }
    indent();
    write(p.open_tag);
    write(tag);
    in_tag = true;
    empty_tag = true;
    no_children = true;
    ++depth;
    return error;
}

ErrorT XmlOutputStreamC::saveAttr(StringC name, StringC value) {
    if (!in_tag) {
        CMN_ASSERT(in_tag);
        if (error == 0) {
            error = c_errFailure;
        }
        return error;
    }
    if (!checkName(name)) {
        return error;
    }
    const PiecesT& p = pieces();
    write(p.attr_open);
    write(name);
    write(p.attr_equals);
    write(escapeAttrVal(value));
    return write(p.attr_close);
}

ErrorT XmlOutputStreamC::saveText(StringC text) {
    if (in_tag) {
        closeTag();
    }
    const StringC s = escapeText(text);
    const UTF8C u(s);
    const char* bytes = reinterpret_cast<const char*>(u.value());
    size_t from = 0;
    size_t to = u.bytes();
    // A blank is one byte, and never the last byte of a longer character.
    if (to > 0 && bytes[0] == ' ') {
        write(pieces().newline);
        indent();
        from = 1;
    }
    const bool trailing = to > from && bytes[to - 1] == ' ';
    if (trailing) {
        --to;
    }
    if (to > from) {
        write(from == 0 && to == u.bytes()
                  ? s
                  : StringC(bytes + from, to - from, StringC::CC_VALID_UTF8));
    }
    if (trailing) {
        write(pieces().newline);
        --depth;
        indent();
        ++depth;
    }
    empty_tag = false;
    return error;
}

ErrorT XmlOutputStreamC::endObject(StringC tag) {
    const PiecesT& p = pieces();
    --depth;
    if (empty_tag) {
        write(p.close_empty_tag);
    } else {
        if (!no_children) {
            indent();
        }
        write(p.open_end_tag);
        write(tag);
        write(p.close_end_tag);
    }
    in_tag = false;
    empty_tag = false;
    no_children = false;
    return error;
}

ErrorT XmlOutputStreamC::saveEntityRef(StringC) {
    CMN_ASSERT_MSG(false, "Entity references not supported");
    if (error == 0) {
        error = c_errUnsupported;
    }
    return error;
}

ErrorT XmlOutputStreamC::addKey(StringC, unsigned char*, size_t) { return 0; }
