// Symbol files written from the task environment by phase, single symbols,
// short file names against md5sum, and package sub-types from properties
// of real descriptions and from the configured list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/file/FileNameC.h"
#include "common/file/PrefsC.h"
#include "common/string/api/StringMapC.h"
#include "common/string/api/StringMapElementC.h"
#include "envlib/env_EnvOptsC.h"
#include "lodlib/PersistentSymbolsC.h"
#include "lodlib/lod_PkgHelpers.h"
#include "lodlib/tests/LodTestSupport.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"

using lodtest::bytes;
using lodtest::u8;

namespace {

unsigned long persistent() { return env_EnvOptsC::store_persistent | env_EnvOptsC::save_allowed; }

class SymbolsTest : public lodtest::LodFixture {
protected:
    // The value of key in section Symbols of file, or "<none>".
    std::string symbol(const std::string& file, const char* key) {
        PrefsC prefs;
        if (!prefs.Load(path(file).c_str(), false, false)) return "<no file>";
        char* value = prefs.GetAttr("Symbols", key, nullptr);
        return value != nullptr ? value : "<none>";
    }
};

TEST_F(SymbolsTest, SaveChoosesTheFileByNameFlagAndPhase) {
    set("Kept", "k", persistent());
    const struct {
        const char* name;
        bool package;
        unsigned long state;
        const char* file;
    } cases[] = {
        {"given.sym", true, SXContextC::s_StateStage, "given.sym"},
        {nullptr, true, SXContextC::s_StateStage, "stg.sym"},
        {nullptr, true, SXContextC::s_StateStage | SXContextC::s_StateInstall, "pkg.sym"},
        {nullptr, true, 0, "pkg.sym"},
        {"", true, SXContextC::s_StateInstall, "pkg.sym"},
        {nullptr, false, SXContextC::s_StateStage, "tmp.sym"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(path("s"));
        std::filesystem::create_directories(path("s"));
        SXContextC::Current().SetStateFlags(c.state);
        PersistentSymbolsC::Save(c.name, path("s").c_str(), c.package);
        EXPECT_EQ("k", symbol(std::string("s/") + c.file, "Kept")) << c.file << lodtest::readFile(path(std::string("s/") + c.file));
        EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(path("s")),
                                    std::filesystem::directory_iterator()))
            << c.file;
    }
}

TEST_F(SymbolsTest, OnlyPersistentSavableVariablesAndAPolicyTypeAreWrittenOverTheOldKeys) {
    lodtest::writeFile(path("pkg.sym"), "[Other]\nx=1\n[Symbols]\nOld=o\nBoth=old\n");
    set("Both", "new", persistent());
    set("NotSavable", "n", env_EnvOptsC::store_persistent);
    set("Plain", "p");
    PersistentSymbolsC::Save(nullptr, m_Dir.c_str(), true);
    EXPECT_EQ("new", symbol("pkg.sym", "Both"));
    EXPECT_EQ("o", symbol("pkg.sym", "Old"));
    EXPECT_EQ("<none>", symbol("pkg.sym", "NotSavable"));
    EXPECT_EQ("<none>", symbol("pkg.sym", "Plain"));
    EXPECT_EQ("<none>", symbol("pkg.sym", "PolicyType")) << "an empty PolicyType adds nothing";
    EXPECT_NE(std::string::npos, lodtest::readFile(path("pkg.sym")).find("[Other]"));

    set("PolicyType", "Mandatory");
    PersistentSymbolsC::Save(nullptr, m_Dir.c_str(), true);
    EXPECT_EQ("Mandatory", symbol("pkg.sym", "PolicyType"));
}

TEST_F(SymbolsTest, SaveItemKeepsOneKeyWithTheLastValueAndAFailedWriteIsLogged) {
    FileNameC file(u8(path("one.sym")));
    SavePolicySymbol(&file, u8("PolicyGuid"), u8("{1}"));
    PersistentSymbolsC::SaveItem(&file, u8("PolicyGuid"), u8("{2}"));
    EXPECT_EQ("{2}", symbol("one.sym", "PolicyGuid"));
    EXPECT_EQ(1u, lodtest::readFile(path("one.sym")).find("PolicyGuid") == lodtest::readFile(path("one.sym")).rfind("PolicyGuid") ? 1u : 0u);

    FileNameC unwritable(u8(path("missing/dir/x.sym")));
    PersistentSymbolsC::SaveItem(&unwritable, u8("A"), u8("b"));
    EXPECT_NE(std::string::npos, log().find("Cannot write the symbol file")) << log();
}

TEST_F(SymbolsTest, ShortFileNamesAreTheMd5OfTheLowerCasedIdAsMd5sumGivesIt) {
    for (const std::string id : {"{ABC-123}", "Object Id", "", "\xc3\x84pfel"}) {
        std::string lower = id;
        for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        if (id == "\xc3\x84pfel") lower = "\xc3\xa4pfel";
        lodtest::writeFile(path("id"), lower);
        const std::string oracle = lodtest::run("md5sum '" + path("id") + "'").substr(0, 32);
        EXPECT_EQ(oracle, bytes(ObjectIdToShortFileName(u8(id)))) << id;
        StringC upper = u8(id);
        upper.toUpper();
        EXPECT_EQ(oracle, bytes(ObjectIdToShortFileName(upper))) << id;
    }
}

class SubTypeTest : public lodtest::LodFixture {
protected:
    std::string subTypeOf(const std::string& properties) {
        lodtest::writeFile(path("p.osd"), lodtest::osdText("p", "1", "P", properties));
        osd_DocumentFactoryC factory;
        osd_DocumentI* doc = factory.CreateDocumentFromFile(path("p.osd").c_str(), nullptr);
        EXPECT_NE(nullptr, doc) << properties;
        if (doc == nullptr) return "<no document>";
        const std::string result = bytes(GetPkgSubType(doc));
        factory.DestroyDocument(doc);
        return result;
    }
};

std::string prop(const char* name, const char* value) {
    return std::string("<Corvane:Property NAME=\"") + name + "\">" + value + "</Corvane:Property>";
}

TEST_F(SubTypeTest, TheSubTypeComesFromTheProperties) {
    const struct {
        std::string properties;
        const char* subType;
    } cases[] = {
        {"", "Standard"},
        {prop("PackageSubtype", "") + prop("SecurityPatch", "yes") + prop("BulletinID", "Ms08-067"),
         "SecurityPatch:MicrosoftWindows"},
        {prop("SecurityPatch", "TRUE") + prop("BulletinID", "OF-1"), "SecurityPatch:MicrosoftOffice"},
        {prop("SecurityPatch", "True") + prop("BulletinID", "KB1"), "SecurityPatch"},
        {prop("SecurityPatch", "True"), "SecurityPatch"},
        {prop("SecurityPatch", "1") + prop("BulletinID", "MS1"), "Standard"},
        {prop("packagesubtype", "Custom:Thing") + prop("SecurityPatch", "True"), "Custom:Thing"},
        {prop("PackageSubtype", "First") + prop("PACKAGESUBTYPE", "Later"), "Later"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.subType, subTypeOf(c.properties)) << c.properties;
    EXPECT_EQ("Standard", bytes(GetPkgSubType(static_cast<StringMapC*>(nullptr))));
}

TEST_F(SubTypeTest, TheAllowedListNamesSubTypesIgnoringCase) {
    const struct {
        const char* list;  // null: unset
        const char* subType;
        bool allowed;
    } cases[] = {
        {nullptr, "Anything", true},
        {"", "Standard", true},
        {"SecurityPatch", "securitypatch:microsoftoffice", true},
        {"SecurityPatch", "SecurityPatch:MicrosoftWindows", true},
        {"SecurityPatch", "SECURITYPATCH", true},
        {"SecurityPatch", "Standard", false},
        {"Standard; SecurityPatch:MicrosoftWindows", "SecurityPatch", false},
        {" Standard , SecurityPatch:MicrosoftWindows", "standard", true},
        {";,;", "Standard", false},
        {"$(Kinds)", "Custom", true},
    };
    set("Kinds", "Custom");
    for (const auto& c : cases) {
        env().Remove(u8("AllowedPkgSubtypes"));
        if (c.list != nullptr) set("AllowedPkgSubtypes", c.list);
        EXPECT_EQ(c.allowed, IsAllowedPkgSubType(u8(c.subType))) << (c.list ? c.list : "-") << " " << c.subType;
    }
}

}  // namespace
