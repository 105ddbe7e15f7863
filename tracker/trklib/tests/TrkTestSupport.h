// Oracles and helpers shared by the inventory tests.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/string/api/StringC.h"
#include "common/testsupport/RunTool.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "tracker/trklib/TrkInventoryEntityC.h"

namespace trktest {

inline StringC u8(const char* s) { return StringC(s, StringC::CC_UTF8); }

inline std::string bytes(const StringC& s) {
    xmlbytes::Utf8ViewT v(s);
    return std::string(v.chars(), v.size());
}

// md5sum's digest of the bytes.
inline std::string md5sum(const std::string& input) {
    const testsupport::ToolResultT r = testsupport::runTool({"md5sum"}, input);
    return r.m_status == 0 ? r.m_out.substr(0, 32) : std::string("md5sum failed");
}

// xmllint --noout: exit 0 and no output.
inline bool wellFormed(const std::string& path) {
    const testsupport::ToolResultT r = testsupport::runTool({"xmllint", "--noout", path}, "", true);
    return r.m_status == 0 && r.m_out.empty();
}

inline long liveObjects() { return ComServerCounterC::GetCount(); }

// An implementation of the interface that this code did not make.
class ForeignEntityC : public JexSXTInventoryEntityI {
public:
    JexResultT QueryInterface(const JEXGUID&, void**) override { return 0; }
    JexLongT AddRef() override { return 1; }
    JexLongT Release() override { return 1; }
    JexResultT get_Item(JexStringT, JexStringT*) override { return 0; }
    JexResultT get__NewEnum(IUnknown**) override { return 0; }
    JexResultT get_Count(JexLongT*) override { return 0; }
    JexResultT Add(JexStringT, JexStringT) override { return 0; }
    JexResultT AttributeExists(JexStringT, JexBooleanT*) override { return 0; }
    JexResultT CreateEntity(JexStringT, JexSXTInventoryEntityI**) override { return 0; }
    JexResultT FindEntity(JexStringT, JexSXTInventoryEntityI*, JexSXTInventoryEntityI**) override {
        return 0;
    }
    JexResultT AddEntity(JexSXTInventoryEntityI*) override { return 0; }
    JexResultT RemoveEntity(JexSXTInventoryEntityI*) override { return 0; }
    JexResultT GetEntityCount(JexLongT*) override { return 0; }
    JexResultT GetType(JexStringT*) override { return 0; }
    virtual ~ForeignEntityC() {}
};

// TZ holds zone while the object lives; the previous value comes back.
class TimeZoneT {
public:
    explicit TimeZoneT(const char* zone) {
        const char* old = getenv("TZ");
        m_had = old != nullptr;
        if (m_had) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneT() {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZoneT(const TimeZoneT&) = delete;
    TimeZoneT& operator=(const TimeZoneT&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

// An element's attributes as "name=value;" each.
inline std::string attrs(TrkInventoryEntityC* e) {
    std::string out;
    for (size_t i = 0; i < e->m_Attributes.GetSize(); ++i) {
        out += bytes(e->m_Attributes[i]->attr_name) + "=" + bytes(e->m_Attributes[i]->attr_val) + ";";
    }
    return out;
}

// An element's attributes, then " |" and each child's.
inline std::string entityRow(TrkInventoryEntityC* e) {
    std::string text = attrs(e);
    for (size_t k = 0; k < e->numChildren(); ++k) {
        text += " |" + attrs(TrkInventoryEntityC::FromNode(e->getChild(k)));
    }
    return text;
}

}  // namespace trktest
