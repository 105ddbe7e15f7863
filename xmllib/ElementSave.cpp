// Writing a subtree of the validating parser's tree as indented markup.
#include <string>
#include <vector>

#include "xmllib/Attribute.h"
#include "xmllib/ElementImpl.h"
#include "xmllib/Enumeration.h"

void ElementImpl::indent(std::ostream& out, int n) {
    static const char c_blanks[] =
        "                                                                ";
    const int block = static_cast<int>(sizeof c_blanks) - 1;
    for (; n >= block; n -= block) out.write(c_blanks, block);
    if (n > 0) out.write(c_blanks, n);
}

void ElementImpl::writeEscaped(std::ostream& out, const char* text) {
    if (text == nullptr) return;
    for (const char* p = text; *p != 0; ++p) {
        switch (*p) {
            case '&':
                out << "&amp;";
                break;
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            case '"':
                out << "&quot;";
                break;
            case '\'':
                out << "&apos;";
                break;
            default:
                out.put(*p);
        }
    }
}

void ElementImpl::saveAttributes(Element* e, std::ostream& out, int) {
    Enumeration* walk = e->getAttributes();
    while (walk->hasMoreElements()) {
        Attribute* a = static_cast<Attribute*>(walk->nextElement());
        out << ' ' << a->getName() << "=\"";
        writeEscaped(out, a->getValue());
        out << '"';
    }
}

namespace {

const char* orEmpty(const char* t) { return t != nullptr ? t : ""; }

// An open element whose children are being written.
struct OpenT {
    Element* e;
    Enumeration* children;
    int indent;     // of the children
    bool closeTag;  // writes its end tag when its children are done
    int closeIndent;
};

// Writes e's own markup; answers whether its children follow (and how).
bool writeNode(Element* e, std::ostream& out, int indent, OpenT& open) {
    ElementImpl::indent(out, indent);
    switch (e->getType()) {
        case Element::ELT_ELEMENT: {
            const char* tag = e->getTagName();
            if (*tag == 0) {
                open = OpenT{e, e->getChildren(), indent, false, indent};
                return true;
            }
            out << '<' << tag;
            ElementImpl::saveAttributes(e, out, indent);
            if (e->numElements() == 0) {
                out << "/>\n";
                return false;
            }
            out << ">\n";
            open = OpenT{e, e->getChildren(), indent + 4, true, indent};
            return true;
        }
        case Element::ELT_PI:
            out << "<? " << e->getTagName() << ' ' << orEmpty(e->getText()) << "?>\n";
            return false;
        case Element::ELT_META:
            out << "<! " << orEmpty(e->getText());
            ElementImpl::saveAttributes(e, out, indent);
            out << ">\n";
            return false;
        case Element::ELT_CDATA:
            out << "<![CDATA[" << orEmpty(e->getText()) << "]]>\n";
            return false;
        case Element::ELT_PCDATA:
            ElementImpl::writeEscaped(out, e->getText());
            out << '\n';
            return false;
        case Element::ELT_COMMENT:
            out << "<!-- " << orEmpty(e->getText()) << " -->\n";
            return false;
        default:
            return false;
    }
}

}  // namespace

void ElementImpl::save(Element* e, std::ostream& out, int indent) {
    if (e == nullptr) return;
    std::vector<OpenT> stack;
    OpenT open{};
    if (writeNode(e, out, indent, open)) stack.push_back(open);
    while (!stack.empty()) {
        OpenT& top = stack.back();
        if (!top.children->hasMoreElements()) {
            if (top.closeTag) {
                ElementImpl::indent(out, top.closeIndent);
                out << "</" << top.e->getTagName() << ">\n";
            }
            stack.pop_back();
            continue;
        }
        Element* child = static_cast<Element*>(top.children->nextElement());
        int childIndent = top.indent;
        if (child != nullptr && writeNode(child, out, childIndent, open)) stack.push_back(open);
    }
}
