// An application parser for the wrapper's tests: records every StringC
// event as one text line, joining adjacent character data.
#pragma once

#include <string>
#include <vector>

#include "common/string/api/StringC.h"
#include "common/string/api/UTF8C.h"
#include "common/xmlparse/wrapper/XmlParserC.h"

namespace wraptest {

inline std::string str(const StringC& text) {
    const UTF8C u(text);
    return std::string(reinterpret_cast<const char*>(u.value()), u.bytes());
}

inline StringC s(const std::string& text) {
    return StringC(text.data(), text.size(), StringC::CC_UTF8);
}

class RecordingParserC : public XmlParserC {
public:
    explicit RecordingParserC(const std::string& encoding = "") : XmlParserC(s(encoding)) {}
    RecordingParserC(const std::string& encoding, char separator)
        : XmlParserC(s(encoding), static_cast<UTF8T>(separator)) {}
    RecordingParserC(XmlParserC* parent, const std::string& context)
        : XmlParserC(parent, s(context), StringC()) {}

    void StartElement(StringC name, StringC* names, StringC* values, int count) override {
        std::string line = "start " + str(name);
        for (int i = 0; i < count; ++i) {
            line += " " + str(names[i]) + "=" + str(values[i]);
        }
        add(line);
    }
    void EndElement(StringC name) override { add("end " + str(name)); }
    void CharacterData(StringC text) override {
        if (!m_events.empty() && m_events.back().compare(0, 5, "text ") == 0) {
            m_events.back() += str(text);
        } else {
            add("text " + str(text));
        }
    }
    void ProcessingInstruction(StringC target, StringC data) override {
        add("pi " + str(target) + " " + str(data));
    }
    void Comment(StringC data) override { add("comment " + str(data)); }
    void StartNamespaceDecl(StringC prefix, StringC uri) override {
        add("ns " + str(prefix) + "=" + str(uri));
    }
    void EndNamespaceDecl(StringC prefix) override { add("endns " + str(prefix)); }

    std::string events() const {
        std::string all;
        for (const std::string& e : m_events) {
            all += e + "\n";
        }
        return all;
    }

    std::vector<std::string> m_events;

protected:
    void add(const std::string& line) { m_events.push_back(line); }
};

}  // namespace wraptest
