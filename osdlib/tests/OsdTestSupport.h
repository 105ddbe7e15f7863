// Helpers of the description tests: descriptions written to a temporary
// folder and read back through the reader, released after each case.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"
#include "osdlib/osd_Dump.h"

namespace osdtest {

// A fresh folder below the build tree's temporary space, removed at the end.
class TempDirT {
public:
    TempDirT() {
        char pattern[] = "/tmp/osd_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_sPath = made != nullptr ? made : "/tmp";
    }
    ~TempDirT() {
        const std::string command = "rm -rf '" + m_sPath + "'";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "could not remove " << m_sPath;
        }
    }
    TempDirT(const TempDirT&) = delete;
    TempDirT& operator=(const TempDirT&) = delete;

    std::string file(const std::string& p_sName) const { return m_sPath + "/" + p_sName; }
    std::string write(const std::string& p_sName, const std::string& p_sText) const {
        const std::string path = file(p_sName);
        std::ofstream out(path, std::ios::binary);
        out << p_sText;
        return path;
    }
    const std::string& path() const { return m_sPath; }

private:
    std::string m_sPath;
};

inline std::string readFile(const std::string& p_sPath) {
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();  // one copy loop, not a call per byte
    return text.str();
}

// A document read from the text; a test that gets one destroys it.
class ReadT {
public:
    explicit ReadT(const std::string& p_sText) {
        const std::string path = m_oDir.write("d.osd", p_sText);
        m_poDocument = m_oReader.CreateDocumentFromFile(path.c_str(), nullptr);
    }
    ~ReadT() { m_oReader.DestroyDocument(m_poDocument); }
    ReadT(const ReadT&) = delete;
    ReadT& operator=(const ReadT&) = delete;

    osd_DocumentI* get() const { return m_poDocument; }
    std::string dump() const { return m_poDocument != nullptr ? osd_DumpDocument(*m_poDocument) : "(none)"; }

private:
    TempDirT m_oDir;
    osd_DocumentFactoryC m_oReader;
    osd_DocumentI* m_poDocument = nullptr;
};

// The description's body inside a root element with the given attributes.
inline std::string softpkg(const std::string& p_sBody, const std::string& p_sAttributes = "NAME=\"pkg\"") {
    return "<SOFTPKG " + p_sAttributes + ">" + p_sBody + "</SOFTPKG>";
}

}  // namespace osdtest
