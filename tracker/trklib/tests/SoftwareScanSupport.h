// The file scan tests' fixture: a fresh environment whose scan covers a
// tree of the test's own, a real inventory document, and the Content
// elements read back by path.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>

#include "common/osilib/OSInfoC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkUnixTrackSoftwareC.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

namespace trktest {

// One Content element: its attributes, its Instance's, its properties and
// its Value text.
struct ContentT {
    std::string m_Path;
    std::string m_DateTime;
    std::string m_MD5;
    std::string m_Size;
    std::map<std::string, std::string> m_Properties;
    bool m_HasValue = false;
    std::string m_Value;
    std::string m_Order;  // the attribute names in order, Instance's first
};

inline std::map<std::string, ContentT> contents(TrkInventoryC& inventory) {
    std::map<std::string, ContentT> out;
    for (size_t i = 0; i < inventory.numChildren(); ++i) {
        TrkInventoryEntityC* e = TrkInventoryEntityC::FromNode(inventory.getChild(i));
        if (bytes(e->getTag()) != "Content") continue;
        ContentT c;
        for (size_t k = 0; k < e->numChildren(); ++k) {
            TrkInventoryEntityC* child = TrkInventoryEntityC::FromNode(e->getChild(k));
            const std::string tag = bytes(child->getTag());
            if (tag == "Instance") {
                c.m_Path = bytes(child->m_Attributes.Get(u8("Path")));
                c.m_DateTime = bytes(child->m_Attributes.Get(u8("DateTime")));
                for (size_t a = 0; a < child->m_Attributes.GetSize(); ++a) {
                    c.m_Order += bytes(child->m_Attributes[a]->attr_name) + ",";
                }
            } else if (tag == "Property") {
                c.m_Properties[bytes(child->m_Attributes.Get(u8("Name")))] =
                    bytes(child->m_Attributes.Get(u8("Value")));
            } else if (tag == "Value") {
                c.m_HasValue = true;
                c.m_Value = bytes(child->m_CData);
            }
        }
        for (size_t a = 0; a < e->m_Attributes.GetSize(); ++a) {
            c.m_Order += bytes(e->m_Attributes[a]->attr_name) + ",";
        }
        c.m_MD5 = bytes(e->m_Attributes.Get(u8("MD5")));
        c.m_Size = bytes(e->m_Attributes.Get(u8("Size")));
        out[c.m_Path] = c;
    }
    return out;
}

// The type of the file system that holds path, from the mount table.
inline std::string fileSystemType(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "";
    OSFileSystemCollectionC* systems = OSInfoC::Current()->getOSFileSystemList(0);
    std::string type;
    for (size_t i = 0; systems != nullptr && i < systems->size(); ++i) {
        if ((*systems)[i]->getDevice() == st.st_dev) type = bytes((*systems)[i]->getFSType());
    }
    return type;
}

class ScanFixtureT : public ::testing::Test {
protected:
    void SetUp() override {
        ::chmod(m_Dir.path().c_str(), 0755);
        m_Tree = m_Dir.file("tree");
        ::mkdir(m_Tree.c_str(), 0755);
        set("IncludeDirectory", m_Tree);
        set("PackageDatabasePath", m_Dir.file("cache/packagedb.cdb"));
        set("PackageDatabaseTypes", "IA");
        set("DateTimeFormat", "%Y%m%dT%H%M%S");
        set("IncludeExtension", "sys;sys2;swtag;cmptag");
        // The tree's own file system is scanned wherever the tests run.
        const std::string type = fileSystemType(m_Tree);
        if (!type.empty()) set("IncludeFileSystemType", type);
    }
    void set(const char* name, const std::string& value) {
        TrkPreferencesC prefs;
        setText(prefs, name, value);
    }
    std::string file(const std::string& relative, const std::string& data, mode_t mode = 0644) {
        const std::string path = m_Tree + "/" + relative;
        cmntest::writeFile(path, data);
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string dir(const std::string& relative) {
        const std::string path = m_Tree + "/" + relative;
        ::mkdir(path.c_str(), 0755);
        return path;
    }
    // One scan into a new document; its result in m_Result.
    std::map<std::string, ContentT> scan(JexSXTTrackerI* outer = nullptr,
                                         TrkProgressI* progress = nullptr) {
        TrkInventoryC* inventory = new TrkInventoryC;
        inventory->AddRef();
        {
            TrkUnixTrackSoftwareC software(progress);
            m_Result = software.Track(inventory, outer, nullptr);
        }
        std::map<std::string, ContentT> out = contents(*inventory);
        inventory->Release();
        return out;
    }

    PrefEnvT m_Env;
    cmntest::TempDirT m_Dir;
    std::string m_Tree;
    JexResultT m_Result = -1;
};

}  // namespace trktest
