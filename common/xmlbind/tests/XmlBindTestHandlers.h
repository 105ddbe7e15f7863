// Document-type handlers for the binder's tests: one that builds library
// nodes, and one whose nodes record every call they receive.
#pragma once

#include <string>

#include "common/xmlbind/XmlDocTypeHandlerI.h"
#include "common/xmlbind/tests/XmlBindTestUtil.h"

namespace xmltest {

// The root becomes a DocC, elements named text... TextElementC, leaf...
// LeafC, skip... nothing, any other ElementC. Public and system ids P, S.
class LibraryHandlerC : public XmlDocTypeHandlerI {
public:
    StringC getPublicId() override { return s("P"); }
    StringC expandEntity(StringC name) override { return s("[" + str(name) + "]"); }
    ErrorT newDocument(StringC tag, XmlDocumentI** doc) override {
        *doc = new DocC(str(tag), m_public, m_system);
        return 0;
    }
    ErrorT newNode(XmlNodeI* parent, StringC tag, XmlNodeI** node) override {
        const std::string name = str(tag);
        m_offered += name + "<" + (parent != nullptr ? str(parent->getTag()) : "null") + ";";
        if (name.compare(0, 4, "skip") == 0) {
            *node = nullptr;
        } else if (name.compare(0, 4, "text") == 0) {
            *node = new TextElementC(name);
        } else if (name.compare(0, 4, "leaf") == 0) {
            *node = new LeafC(name);
        } else {
            *node = new ElementC(name);
        }
        return 0;
    }
    using XmlDocTypeHandlerI::newDocument;
    using XmlDocTypeHandlerI::newNode;

    std::string m_public = "P";
    std::string m_system = "S";
    std::string m_offered;  // name<parent; for each element but the root
};

// A node that writes down the calls it receives.
class RecordingNodeC : public XmlNodeI, private CountedT {
public:
    RecordingNodeC(const std::string& tag, std::string& log) : m_tag(tag), m_log(log) {}
    ~RecordingNodeC() override;
    StringC getTag() override { return s(m_tag); }
    ErrorT setAttr(StringC name, StringC value) override {
        m_log += m_tag + ".attr(" + str(name) + "=" + str(value) + ")";
        return 0;
    }
    ErrorT addChild(XmlNodeI* child) override {
        m_log += m_tag + ".child(" + str(child->getTag()) + ")";
        delete child;
        return 0;
    }
    ErrorT addText(StringC text) override {
        m_log += m_tag + ".text(" + str(text) + ")";
        return 0;
    }
    ErrorT addEntityRef(StringC name) override {
        m_log += m_tag + ".ref(" + str(name) + ")";
        return 0;
    }
    ErrorT saveTo(XmlOutputStreamI*) override { return 0; }

private:
    std::string m_tag;
    std::string& m_log;
};

inline RecordingNodeC::~RecordingNodeC() {}

// A document whose root node is a RecordingNodeC.
class RecordingDocC : public XmlDocumentI, private CountedT {
public:
    RecordingDocC(const std::string& tag, std::string& log) : m_node(tag, log) {}
    XmlNodeI* getNode() override { return &m_node; }
    StringC getPublicId() override { return StringC(); }
    StringC getSystemId() override { return StringC(); }

private:
    RecordingNodeC m_node;
};

class RecordingHandlerC : public XmlDocTypeHandlerI {
public:
    StringC getPublicId() override { return StringC(); }
    StringC expandEntity(StringC name) override { return s("{" + str(name) + "}"); }
    ErrorT newDocument(StringC tag, XmlDocumentI** doc) override {
        *doc = new RecordingDocC(str(tag), m_log);
        return 0;
    }
    ErrorT newNode(XmlNodeI*, StringC tag, XmlNodeI** node) override {
        *node = new RecordingNodeC(str(tag), m_log);
        return 0;
    }
    using XmlDocTypeHandlerI::newDocument;
    using XmlDocTypeHandlerI::newNode;

    std::string m_log;
};

}  // namespace xmltest
