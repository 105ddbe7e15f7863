// XmlOutputStreamC: the streaming XML formatter behind every XML file the
// system writes: UTF-8 without byte-order mark, one tab of indentation per
// level, escaped text and attribute values, checked names.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/xmlbind/XmlOutputStreamI.h"

// The first failure is sticky: from then on nothing more is written and
// every operation returns it. Names (element, attribute and document type
// names) must be XML names and the document type identifiers a public id
// and a system literal: anything else is refused (c_errXmlBadName,
// c_errXmlBadPublicId, c_errXmlBadSystemId) so that no text can turn into
// markup. Characters that XML cannot hold are written as "~".
//
// Slot order: those of XmlOutputStreamI, then writeString, startDocument,
// writeBytes.
class XmlOutputStreamC : public XmlOutputStreamI {
public:
    ~XmlOutputStreamC() override {}

    ErrorT saveObject(XmlDocumentI* doc) override;
    ErrorT saveAttr(StringC name, StringC value) override;
    ErrorT saveText(StringC text) override;
    ErrorT saveObject(XmlNodeI* node) override;
    ErrorT saveEntityRef(StringC name) override;
    ErrorT addKey(StringC name, unsigned char* key, size_t length) override;
    ErrorT startObject(StringC tag) override;
    ErrorT endObject(StringC tag) override;

    // The byte sink: the UTF-8 bytes of s.
    virtual ErrorT writeString(StringC s) = 0;
    // The XML declaration, the document type declaration and an empty line.
    virtual ErrorT startDocument(StringC root, StringC publicId, StringC systemId);
    // n bytes of UTF-8: every piece of output goes through here. The default
    // hands them to writeString as one string; a sink that takes bytes
    // overrides it and saves making a string for each piece.
    virtual ErrorT writeBytes(const char* bytes, size_t n);

    // writeString unless a failure is already held; keeps its failure.
    ErrorT write(const StringC& s);
    // depth tabs.
    void indent();
    // The ">" owed by an open start tag.
    void closeTag();
    // Closes a start tag that is still open, with a line feed.
    void finish();
    // The five special characters as entity references, CR as "&#13;".
    StringC escapeText(StringC text);
    // As escapeText, and tab, LF and CR as character references, so that
    // a parser reading the value back does not turn them into blanks.
    StringC escapeAttrVal(StringC text);
    // Each character of characters becomes the replacement of the same
    // index; other controls below 32 (tab, LF and CR apart), U+FFFE, U+FFFF,
    // surrogates and bytes that are not UTF-8 become "~". Returns text
    // itself when nothing was replaced.
    StringC escapeMagic(StringC text, StringC characters, const StringC* replacements);

    // startObject, saveAttr and endObject for texts held as UTF-8 bytes,
    // writing what those slots write for the same texts: for nodes that save
    // through a writer whose own slots these are (XmlStdioOutputStreamC::
    // Plain), without a string per tag and attribute. Their bytes are
    // gathered in the batch and reach the writer's sink when it is full, at
    // flush() and at its end; flush() before any other call on the writer.
    // A name the caller knows to be an XML name (known) is not checked again.
    // Each returns the writer's sticky result so far.
    class BytesT {
    public:
        explicit BytesT(XmlOutputStreamC& out) : m_Out(out), m_Used(0) {}
        ~BytesT();
        BytesT(const BytesT&) = delete;
        BytesT& operator=(const BytesT&) = delete;

        ErrorT startObject(const char* tag, size_t n, bool known);
        ErrorT saveAttr(const char* name, size_t n, bool known, const char* value, size_t bytes);
        ErrorT endObject(const char* tag, size_t n);
        void flush();

    private:
        XmlOutputStreamC& m_Out;
        size_t m_Used;
        char m_Buffer[16 * 1024];
    };

    BooleanT empty_tag;    // no text and no child since the start tag
    BooleanT no_children;  // no child element written into the current one
    BooleanT in_tag;       // the start tag still owes its ">"
    ErrorT error;          // the sticky result
    int depth;             // nesting level; the root's content is at 1

protected:
    XmlOutputStreamC();

private:
    class PiecesT;

    // writeBytes unless a failure is held; keeps its failure.
    void put(const char* bytes, size_t n);
    void indentInto(PiecesT& out);
    // The name, when it is an XML name (or known to be one); else the
    // refusal, naming text (null: the bytes).
    void putName(PiecesT& out, const char* name, size_t n, bool known, const StringC* text);
    // The start tag, an attribute and the end tag into out; text is the
    // string the bytes came from (null: none), named by a refusal.
    void startTag(PiecesT& out, const char* tag, size_t n, bool known, const StringC* text);
    void putAttr(PiecesT& out, const char* name, size_t n, bool known, const StringC* text,
                 const char* value, size_t bytes);
    void endTag(PiecesT& out, const char* tag, size_t n);
    // n bytes of text escaped with the table.
    void putEscaped(PiecesT& out, const char* bytes, size_t n, const void* table);
    // Sets error to code unless one is held, recording the refused text.
    void refuse(ErrorT code, const StringC& text);
};

static_assert(sizeof(BooleanT) == 1, "one-byte flags");
