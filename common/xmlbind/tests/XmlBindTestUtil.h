// Node classes, a string writer and text helpers shared by the tests of the
// bound node classes, the writer and the binder.
#pragma once

#include <string>

#include "common/string/api/StringC.h"
#include "common/string/api/UTF8C.h"
#include "common/xmlbind/XmlChildAndAttrsC.h"
#include "common/xmlbind/XmlChildAndTextC.h"
#include "common/xmlbind/XmlDocumentC.h"
#include "common/xmlbind/XmlOutputStreamC.h"
#include "common/xmlbind/XmlParentAndAttrsC.h"

namespace xmltest {

inline StringC s(const std::string& text) {
    return StringC(text.data(), text.size(), StringC::CC_UTF8);
}

inline std::string str(const StringC& text) {
    const UTF8C u(text);
    return std::string(reinterpret_cast<const char*>(u.value()), u.bytes());
}

// Bytes taken as they are, valid UTF-8 or not.
inline StringC raw(const std::string& bytes) {
    return StringC(bytes.data(), bytes.size(), StringC::CC_VALID_UTF8);
}

// Counts the live test nodes, so that tests see what was deleted.
inline int& liveNodes() {
    static int count = 0;
    return count;
}

struct CountedT {
    CountedT() { ++liveNodes(); }
    ~CountedT() { --liveNodes(); }
};

// A library node class with a fixed tag.
template <class BaseT>
class TaggedC : public BaseT, private CountedT {
public:
    explicit TaggedC(const std::string& tag) : m_tag(s(tag)) {}
    StringC getTag() override { return m_tag; }

private:
    StringC m_tag;
};

typedef TaggedC<XmlParentAndAttrsC> ElementC;
typedef TaggedC<XmlChildAndAttrsC> LeafC;

class TextElementC : public TaggedC<XmlChildAndTextC> {
public:
    explicit TextElementC(const std::string& tag, const std::string& text = "") : TaggedC(tag) {
        addText(s(text));
    }
};

class DocC : public XmlDocumentC, private CountedT {
public:
    DocC(const std::string& tag, const std::string& publicId, const std::string& systemId)
        : m_tag(s(tag)), m_public(s(publicId)), m_system(s(systemId)) {}
    StringC getTag() override { return m_tag; }
    StringC getPublicId() override { return m_public; }
    StringC getSystemId() override { return m_system; }

private:
    StringC m_tag;
    StringC m_public;
    StringC m_system;
};

// The writer into a string; writes fail once failAfter pieces were taken.
class StringWriterC : public XmlOutputStreamC {
public:
    explicit StringWriterC(int failAfter = -1) : m_failAfter(failAfter) {}
    ~StringWriterC() override { finish(); }

    ErrorT writeString(StringC piece) override {
        ++m_calls;
        if (m_failAfter >= 0 && m_calls > m_failAfter) {
            return 0xE000001C;
        }
        m_text += str(piece);
        return 0;
    }

    std::string m_text;
    int m_calls = 0;

private:
    int m_failAfter;
};

// The document of the writer's worked example.
inline DocC* workedExample() {
    DocC* doc = new DocC("Inventory", "Inventory", "S");
    doc->setAttr(s("a"), s("1"));
    LeafC* hardware = new LeafC("Hardware");
    hardware->setAttr(s("Class"), s("CPU"));
    doc->addChild(hardware);
    doc->addChild(new TextElementC("Property", "x"));
    return doc;
}

inline const char* workedExampleText() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE Inventory PUBLIC \"Inventory\" \"S\">\n"
           "\n"
           "<Inventory a=\"1\">\n"
           "\t<Hardware Class=\"CPU\"/>\n"
           "\t<Property>x</Property>\n"
           "</Inventory>\n";
}

}  // namespace xmltest
