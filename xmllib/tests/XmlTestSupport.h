// Fixture and helpers of the validating parser's tests: recording on, the
// class tables made, and everything released after each case.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "xmllib/Attribute.h"
#include "xmllib/Document.h"
#include "xmllib/Element.h"
#include "xmllib/Enumeration.h"
#include "xmllib/ParseException.h"
#include "xmllib/Parser.h"
#include "xmllib/xml_MemoryAllocatorC.h"

namespace xmltest {

class XmlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Parser::initClass();
        Document::initClass();
        Parser::ee = nullptr;
        Parser::exceptionthrown = 0;
        xml_RecordAllocations(1);
    }
    void TearDown() override {
        xml_DeleteAllMemory();
        xml_RecordAllocations(0);
    }
};

inline std::string lastError() {
    return Parser::ee != nullptr && Parser::ee->s != nullptr ? Parser::ee->s : "";
}

// A new document loaded from text.
inline Document* load(const std::string& text, ngi_InteractionManagerI* manager = nullptr) {
    Document* d = new Document();
    std::istringstream in(text);
    d->load(in, manager);
    return d;
}

inline int errorsOf(Document* d) { return d->parser != nullptr ? d->parser->errors : 0; }

// One line: NAME[A=v,...](children), text as "text", comments as
// <!--text-->, CDATA as <[text]>, instructions as <?NAME text?>.
inline std::string dump(Element* e) {
    if (e == nullptr) return "-";
    std::string out;
    switch (e->getType()) {
        case Element::ELT_PCDATA:
            return std::string("\"") + e->getText() + "\"";
        case Element::ELT_CDATA:
            return std::string("<[") + e->getText() + "]>";
        case Element::ELT_COMMENT:
            return std::string("<!--") + e->getText() + "-->";
        case Element::ELT_PI:
            return std::string("<?") + e->getTagName() + " " + e->getText() + "?>";
        default:
            break;
    }
    out += e->getType() == Element::ELT_META ? "!" : "";
    out += e->getTagName();
    if (e->numAttributes() > 0) {
        out += "[";
        Enumeration* a = e->getAttributes();
        bool first = true;
        while (a->hasMoreElements()) {
            Attribute* at = static_cast<Attribute*>(a->nextElement());
            if (!first) out += ",";
            first = false;
            out += std::string(at->getName()) + "=" +
                   (at->getValue() != nullptr ? at->getValue() : "(null)");
        }
        out += "]";
    }
    if (e->numElements() > 0) {
        out += "(";
        // Each element's own enumeration walks its children; collect first.
        Enumeration* c = e->getChildren();
        std::string parts;
        bool first = true;
        std::vector<Element*> kids;
        while (c->hasMoreElements()) kids.push_back(static_cast<Element*>(c->nextElement()));
        for (Element* k : kids) {
            if (!first) parts += " ";
            first = false;
            parts += dump(k);
        }
        out += parts + ")";
    }
    return out;
}

}  // namespace xmltest
