#include "common/xmlbind/XmlBinderC.h"

#include <string>
#include <string_view>
#include <typeinfo>

#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlDocTypeHandlerI.h"
#include "common/xmlbind/XmlDocumentI.h"
#include "common/xmlbind/XmlNodeBytesFactoryI.h"
#include "common/xmlbind/XmlNodeI.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "common/xmlparse/wrapper/XmlReaderC.h"

namespace {

// The binder's fixed texts, made on first use.
struct BinderTextsT {
    static StringC a(const char* s) { return StringC(s, StringC::CC_ASCII); }

    StringC cc_space = a(" ");
    StringC cs_ampersand = a("&");
    StringC cs_semicolon = a(";");
    StringC cs_apostrophe = a("'");
    StringC cs_quote = a("\"");
    StringC cs_greater = a(">");
    StringC cs_less = a("<");
    StringC cs_amp = a("amp");
    StringC cs_apos = a("apos");
    StringC cs_gt = a("gt");
    StringC cs_lt = a("lt");
    StringC cs_quot = a("quot");
    StringC cs_noConversion = a("ErrorCode conversion not yet implemented");
};

const BinderTextsT& texts() {
    static const BinderTextsT t;
    return t;
}

bool isWhite(unsigned char b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }

constexpr size_t c_maxPiece = 1u << 30;  // bytes handed to one Parse call

}  // namespace

XmlBinderC::XmlBinderC(XmlDocTypeHandlerI* handler, BooleanT expandRefs, const char* encoding)
    : XmlParserC(StringC(encoding, StringC::CC_UTF8)),
      dth(handler),
      expand(expandRefs),
      err_code(0),
      root(nullptr),
      m_rootTaken(false),
      m_bytesChecked(false),
      m_bytes(nullptr),
      m_failLine(-1),
      m_failColumn(-1) {}

XmlBinderC::~XmlBinderC() {
    if (m_rootTaken) {
        return;
    }
    // Entry 0 is the document's own root node; the others were never
    // handed to a parent.
    for (size_t i = nodeStack.size(); i > 1; --i) {
        delete nodeStack.at(i - 1);
    }
    delete root;
}

void XmlBinderC::fail(ErrorT code) {
    if (err_code == 0 && failed(code)) {
        err_code = code;
        m_failLine = GetCurrentLineNumber();
        m_failColumn = GetCurrentColumnNumber();
    }
}

ErrorT XmlBinderC::parseText(const char* bytes, size_t length, BooleanT final) {
    if (err_code != 0) {
        CMN_ASSERT_MSG(false, "Attempt to continue after parse error");
        return err_code;
    }
    do {
        const size_t piece = length < c_maxPiece ? length : c_maxPiece;
        length -= piece;
        const bool last = final && length == 0;
        if (!Parse(bytes, static_cast<int>(piece), last ? 1 : 0) && err_code == 0) {
            err_code = c_errXmlParse + (static_cast<ErrorT>(GetErrorCode()) & 0xFFFF);
        }
        bytes += piece;
    } while (length > 0 && err_code == 0);
    return err_code;
}

XmlDocumentI* XmlBinderC::document() {
    if (err_code != 0) {
        CMN_ASSERT_MSG(false, "Attempt to continue after parse error");
        return nullptr;
    }
    if (nodeStack.size() != 0) {
        CMN_ASSERT(nodeStack.size() == 0);
        return nullptr;
    }
    m_rootTaken = true;
    return root;
}

StringC XmlBinderC::getErrorString() {
    const bool parserCode = (static_cast<uint32_t>(err_code) & 0xFFFF0000u) == c_errXmlParse;
    if (parserCode || (err_code == 0 && GetErrorCode() != XML_ERROR_NONE)) {
        const int code = err_code != 0 ? static_cast<int>(err_code & 0xFFFF) : GetErrorCode();
        return ErrorString(code);
    }
    return texts().cs_noConversion;
}

bool XmlBinderC::startingElement() {
    if (err_code != 0) {
        return false;
    }
    if (!text.empty()) {
        flushText();
    }
    if (nodeStack.size() >= static_cast<size_t>(c_xmlMaxDepth)) {
        fail(Error(c_errXmlTooDeep, c_xmlBindMessages.Record(c_errXmlTooDeep)));
        return false;
    }
    return true;
}

void XmlBinderC::StartElement(StringC name, StringC* names, StringC* values, int count) {
    if (!startingElement()) {
        return;
    }
    XmlNodeI* node = nullptr;
    if (nodeStack.size() == 0) {
        XmlDocumentI* doc = nullptr;
        const ErrorT err = dth->newDocument(name, names, values, count, &doc);
        root = doc;  // the binder's to delete until it is handed out
        if (failed(err)) {
            fail(err);
            return;
        }
        node = doc != nullptr ? doc->getNode() : nullptr;
    } else {
        const ErrorT err = dth->newNode(nodeStack.top(), name, names, values, count, &node);
        if (failed(err)) {
            delete node;
            fail(err);
            return;
        }
    }
    nodeStack.push(node);
}

XmlNodeBytesFactoryI* XmlBinderC::bytesFactory() {
    if (!m_bytesChecked) {
        // A subclass may have replaced the StringC form, which then must
        // see every element.
        XmlNodeBytesFactoryI* f = dynamic_cast<XmlNodeBytesFactoryI*>(dth);
        m_bytes = typeid(*this) == typeid(XmlBinderC) && f != nullptr && f->takesBytes() ? f : nullptr;
        m_bytesChecked = true;
    }
    return m_bytes;
}

void XmlBinderC::StartElement(const XML_Char* name, const XML_Char** atts, int num_atts) {
    XmlNodeBytesFactoryI* factory = nodeStack.size() > 0 ? bytesFactory() : nullptr;
    if (factory == nullptr) {
        XmlParserC::StartElement(name, atts, num_atts);
        return;
    }
    if (!startingElement()) {
        return;
    }
    XmlNodeI* node = nullptr;
    const ErrorT err =
        factory->newNodeFromBytes(nodeStack.top(), name, atts, num_atts > 0 ? num_atts / 2 : 0, &node);
    if (failed(err)) {
        delete node;
        fail(err);
        return;
    }
    nodeStack.push(node);
}

void XmlBinderC::EndElement(StringC) { endElement(); }

void XmlBinderC::EndElement(const XML_Char*) { endElement(); }

void XmlBinderC::endElement() {
    if (err_code != 0) {
        return;
    }
    if (!text.empty()) {
        flushText();
    }
    if (nodeStack.size() == 0) {
        CMN_ASSERT(nodeStack.size() >= 1);
        fail(c_errXmlNoOpenElement);
        return;
    }
    XmlNodeI* child = nodeStack.pop();
    if (nodeStack.size() == 0) {
        return;  // the root: its node belongs to the document
    }
    XmlNodeI* parent = nodeStack.top();
    if (child == nullptr) {
        return;
    }
    if (parent == nullptr) {
        delete child;  // under a skipped element nobody takes it
        return;
    }
    const ErrorT err = parent->addChild(child);
    if (failed(err)) {
        delete child;
        fail(err);
    }
}

void XmlBinderC::CharacterData(StringC s) {
    const xmlbytes::Utf8ViewT u(s);
    appendText(u.chars(), u.size());
}

void XmlBinderC::CharacterData(const XML_Char* s, int len) {
    appendText(s, len > 0 ? static_cast<size_t>(len) : 0);
}

void XmlBinderC::appendText(const char* bytes, size_t n) {
    if (err_code == 0 && nodeStack.top() != nullptr) {
        text.append(bytes, n);
    }
}

void XmlBinderC::flushText() {
    XmlNodeI* top = nodeStack.top();
    if (top == nullptr) {
        text.clear();
        return;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t first = 0;
    while (first < n && isWhite(p[first])) {
        ++first;
    }
    StringC folded;
    if (first == n) {
        folded = texts().cc_space;
    } else {
        size_t end = n;  // one past the last character that is not white space
        while (isWhite(p[end - 1])) {
            --end;
        }
        // Each run of white space at either end becomes one blank.
        if (end < n) {
            text[end++] = ' ';
        }
        if (first > 0) {
            text[--first] = ' ';
        }
        folded = StringC(text.data() + first, end - first, StringC::CC_VALID_UTF8);
    }
    text.clear();
    fail(top->addText(folded));
}

bool XmlBinderC::isPredefinedAsWritten(const StringC& name) {
    const xmlbytes::Utf8ViewT u(name);
    return isPredefinedAsWritten(std::string_view(u.chars(), u.size()));
}

bool XmlBinderC::isPredefinedAsWritten(std::string_view n) {
    return n == "amp" || n == "lt" || n == "gt" || n == "quot" || n == "apos";
}

int XmlBinderC::EntityRef(int is_in_attr_value, const XML_Char* name, XML_Char** value,
                          int* length) {
    if (err_code == 0 && expand && name != nullptr && isPredefinedAsWritten(name)) {
        return -1;  // as the string form answers: the parser's own handling
    }
    return XmlParserC::EntityRef(is_in_attr_value, name, value, length);
}

bool XmlBinderC::predefined(const StringC& name, StringC& value) {
    const BinderTextsT& t = texts();
    switch (name[0]) {
        case 'A':
        case 'a':
            if (name.equalCI(t.cs_amp)) {
                value = t.cs_ampersand;
                return true;
            }
            if (name.equalCI(t.cs_apos)) {
                value = t.cs_apostrophe;
                return true;
            }
            return false;
        case 'G':
        case 'g':
            return name.equalCI(t.cs_gt) && (value = t.cs_greater, true);
        case 'L':
        case 'l':
            return name.equalCI(t.cs_lt) && (value = t.cs_less, true);
        case 'Q':
        case 'q':
            return name.equalCI(t.cs_quot) && (value = t.cs_quote, true);
        default:
            return false;
    }
}

int XmlBinderC::EntityRef(int is_in_attr_value, StringC name, StringC* value) {
    if (err_code != 0) {
        return -1;
    }
    if (expand) {
        if (isPredefinedAsWritten(name)) {
            return -1;  // the parser's own handling gives the same character
        }
        if (!predefined(name, *value)) {
            *value = dth->expandEntity(name);
        }
        return 0;
    }
    const BinderTextsT& t = texts();
    if (is_in_attr_value) {
        *value = t.cs_ampersand + name + t.cs_semicolon;
        return 0;
    }
    if (nodeStack.size() == 0) {
        CMN_ASSERT_MSG(false, "Unexpanded Entity outside tags?");
        return 0;
    }
    XmlNodeI* top = nodeStack.top();
    if (top == nullptr) {
        return 0;  // inside a skipped element, like its text
    }
    if (!text.empty()) {
        flushText();
    }
    fail(top->addEntityRef(name));
    return 0;
}
