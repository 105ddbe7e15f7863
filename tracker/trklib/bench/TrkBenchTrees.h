// The generated inventory as the tracker builds it (through the provider
// shortcuts) and as libxml2 writes or holds it.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include "common/string/api/StringC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkTrackC.h"
#include "tracker/trklib/bench/TrkBenchSupport.h"

namespace trkbench {

inline StringC u8(const std::string& s) { return StringC(s.c_str(), StringC::CC_UTF8); }

// An environment with what the tracker and the delta read, made current.
inline void useEnvironment(const std::string& logFile) {
    static env_EnvironmentC* env = new env_EnvironmentC();
    SXContextC::Current().SetEnv(*env);
    const std::pair<const char*, std::string> prefs[] = {
        {"LogFile", logFile}, {"LogModules", "default"}, {"Version", "9.1"},
        {"InventoryType", "Machine"}, {"MachineId", "host-01"}, {"UserId", "root"},
        {"DateTime", "20260101T000000"}, {"Generation", "1"}};
    for (const auto& p : prefs) EnvPreferencesC().AddValue(u8(p.first), u8(p.second), 1);
}

// The tracker's document of count elements.
inline TrkInventoryC* buildOurs(int count, int changeEvery) {
    TrkInventoryC* doc = new TrkInventoryC();
    doc->AddRef();
    (void)doc->Add(u8("Tracker"), u8("9.1"));
    (void)doc->Add(u8("Type"), u8("Full"));
    const StringC md5 = u8("0123456789abcdef0123456789abcdef");
    for (int i = 0; i < count; ++i) {
        const ElementT e = element(i, changeEvery);
        if (e.m_Content) {
            TrkInventoryEntityC* content = nullptr;
            TrkInventoryEntityC* instance = nullptr;
            (void)doc->CreateEntity(u8("Content"), &content);
            (void)content->Add(u8("MD5"), md5);
            (void)content->Add(u8("Size"), u8(e.m_Size));
            (void)content->CreateEntity(u8("Instance"), &instance);
            (void)instance->Add(u8("Path"), u8(e.m_Name));
            (void)instance->Add(u8("DateTime"), u8("2024-05-01T10:20:30"));
            (void)content->AddEntity(instance, nullptr);
            (void)doc->AddEntity(content, nullptr);
            instance->Release();
            content->Release();
            continue;
        }
        TrkInventoryEntityC* p = TrkTrackC::AddPackage(doc, u8(e.m_Name), u8("DPKG"));
        (void)p->Add(u8("Version"), u8(e.m_Version));
        (void)p->Add(u8("InstallDate"), u8("2024-05-01T10:20:30"));
        (void)TrkTrackC::AddProperty(p, u8("Architecture"), u8("amd64"), StringC(), 0);
        (void)TrkTrackC::AddProperty(p, u8("Maintainer"), u8("Team <team@example.org>"), StringC(), 0);
        (void)TrkTrackC::AddProperty(p, u8("Description"), u8("Example library, caf\xc3\xa9 edition"),
                                     StringC(), 0);
        p->Release();
    }
    return doc;
}

inline void attr(xmlNodePtr n, const char* name, const std::string& value) {
    xmlNewProp(n, BAD_CAST name, BAD_CAST value.c_str());
}

// The same document as a libxml2 tree.
inline xmlDocPtr buildLibxml2(int count, int changeEvery) {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "Inventory");
    xmlDocSetRootElement(doc, root);
    attr(root, "Tracker", "9.1");
    attr(root, "Type", "Full");
    for (int i = 0; i < count; ++i) {
        const ElementT e = element(i, changeEvery);
        if (e.m_Content) {
            xmlNodePtr c = xmlNewChild(root, nullptr, BAD_CAST "Content", nullptr);
            attr(c, "MD5", "0123456789abcdef0123456789abcdef");
            attr(c, "Size", e.m_Size);
            xmlNodePtr in = xmlNewChild(c, nullptr, BAD_CAST "Instance", nullptr);
            attr(in, "Path", e.m_Name);
            attr(in, "DateTime", "2024-05-01T10:20:30");
            continue;
        }
        xmlNodePtr p = xmlNewChild(root, nullptr, BAD_CAST "Package", nullptr);
        attr(p, "Name", e.m_Name);
        attr(p, "Evidence", "DPKG");
        attr(p, "Version", e.m_Version);
        attr(p, "InstallDate", "2024-05-01T10:20:30");
        const std::pair<const char*, const char*> props[] = {
            {"Architecture", "amd64"}, {"Maintainer", "Team <team@example.org>"},
            {"Description", "Example library, caf\xc3\xa9 edition"}};
        for (const auto& pr : props) {
            xmlNodePtr q = xmlNewChild(p, nullptr, BAD_CAST "Property", nullptr);
            attr(q, "Name", pr.first);
            attr(q, "Value", pr.second);
        }
    }
    return doc;
}

// Writes the document's elements straight through xmlTextWriter, indented
// with tabs, as the tracker's writer lays them out.
inline bool writeLibxml2(const std::string& path, int count) {
    xmlTextWriterPtr w = xmlNewTextWriterFilename(path.c_str(), 0);
    if (w == nullptr) return false;
    xmlTextWriterSetIndent(w, 1);
    xmlTextWriterSetIndentString(w, BAD_CAST "\t");
    xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
    xmlTextWriterWriteDTD(w, BAD_CAST "Inventory", BAD_CAST "Inventory", BAD_CAST "Inventory.dtd",
                          nullptr);
    xmlTextWriterStartElement(w, BAD_CAST "Inventory");
    xmlTextWriterWriteAttribute(w, BAD_CAST "Tracker", BAD_CAST "9.1");
    xmlTextWriterWriteAttribute(w, BAD_CAST "Type", BAD_CAST "Full");
    auto a = [w](const char* n, const std::string& v) {
        xmlTextWriterWriteAttribute(w, BAD_CAST n, BAD_CAST v.c_str());
    };
    for (int i = 0; i < count; ++i) {
        const ElementT e = element(i, 0);
        if (e.m_Content) {
            xmlTextWriterStartElement(w, BAD_CAST "Content");
            a("MD5", "0123456789abcdef0123456789abcdef");
            a("Size", e.m_Size);
            xmlTextWriterStartElement(w, BAD_CAST "Instance");
            a("Path", e.m_Name);
            a("DateTime", "2024-05-01T10:20:30");
            xmlTextWriterEndElement(w);
            xmlTextWriterEndElement(w);
            continue;
        }
        xmlTextWriterStartElement(w, BAD_CAST "Package");
        a("Name", e.m_Name);
        a("Evidence", "DPKG");
        a("Version", e.m_Version);
        a("InstallDate", "2024-05-01T10:20:30");
        const std::pair<const char*, const char*> props[] = {
            {"Architecture", "amd64"}, {"Maintainer", "Team <team@example.org>"},
            {"Description", "Example library, caf\xc3\xa9 edition"}};
        for (const auto& pr : props) {
            xmlTextWriterStartElement(w, BAD_CAST "Property");
            a("Name", pr.first);
            a("Value", pr.second);
            xmlTextWriterEndElement(w);
        }
        xmlTextWriterEndElement(w);
    }
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    return true;
}

}  // namespace trkbench
