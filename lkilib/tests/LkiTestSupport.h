// Helpers of the server-selection tests: the product's machine key in a
// fresh INI file of the process's configuration store, location
// attributes read and written as std::string, and the manager's list as
// names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/comlib/JexStringTC.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/testsupport/StringText.h"
#include "envlib/tests/EnvTestSupport.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiAttributes.h"
#include "lkilib/LkiServerManagerC.h"

namespace lkitest {

using testsupport::s;
using testsupport::str;

inline std::string item(JexAttributeCollectionI* p_Object, const char* p_Name) {
    return str(lki_Attributes::Item(p_Object, p_Name));
}

inline void setItem(JexAttributeCollectionI* p_Object, const char* p_Name, const std::string& v) {
    lki_Attributes::SetItem(p_Object, p_Name, s(v));
}

inline std::string nameOf(JexLKIServerLocationI* p_Location) {
    JexStringT text = nullptr;
    EXPECT_EQ(p_Location->GetName(&text), 0);
    const std::string name = text != nullptr ? text : "";
    JexStringTC::FreeJexStringT(text);
    return name;
}

// The names of the listed locations, in list order.
inline std::vector<std::string> names(LkiServerManagerI& p_Manager) {
    std::vector<std::string> out;
    for (size_t i = 0; i < p_Manager.GetNumberOfServers(); ++i) {
        JexLKIServerLocationI* location = p_Manager.GetServer(i);
        out.push_back(nameOf(location));
        location->Release();
    }
    return out;
}

// The machine hive's "Software\Corvane Corp" in a fresh file holding the
// text: sections are named below it ("[Corvane\Common\UploadSettings\A]").
// A task environment of its own is current while the fixture lives.
class StoreFixture : public ::testing::Test {
protected:
    void machine(const std::string& p_Text) {
        static int s_files = 0;
        const std::string path = m_dir.file("machine" + std::to_string(++s_files) + ".ini");
        ASSERT_TRUE(cmntest::writeFile(path, p_Text));
        ASSERT_EQ(getConfiguration(1)->registry()->AddIniFile(s(path), s("HKEY_LOCAL_MACHINE"),
                                                              s("Software\\Corvane Corp")),
                  0);
    }
    // "HKLM\Software\Corvane Corp\Corvane\" + rest.
    static StringC key(const std::string& p_Rest) {
        return s("HKLM\\Software\\Corvane Corp\\Corvane\\" + p_Rest);
    }

    cmntest::TempDirT m_dir;
    envtest::ContextChainT m_contexts{1};
};

}  // namespace lkitest
