// test-unit: alone (file-local names shared with other tests)
// The DB2 class's readers: installation and product tables, process rows,
// licence blocks and the choice of a password.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tracker/trklib/HWClass_UnixIBMDB2.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::lines;
using hwtest::u8;

namespace {

// Checks the DB2 provider at two levels. The first tests hand literal lines to its readers and
// compare the instances, skipped rows or password that come back. The later ones put a shell
// script called db2ls into a temporary directory at the head of PATH and run GetInventory whole,
// so the script's output travels through the provider into one instance array. The PATH change
// affects the whole process, so the scan fixture puts the old value back after each test.
std::string prop(const HWInstanceRef& i, const char* name) { return bytes(i->GetProperty(u8(name))); }
// Asks the map itself, so an absent property can be told from one that is present with an empty
// text.
bool has(const HWInstanceRef& i, const char* name) {
    const StringMapCIM<StringC, StringC>& map = i->GetProperties();
    return map.get(u8(name)).found();
}

// The provider's readers alone; the scan itself is not run here.
class ReadersOnlyT : public HWClass_UnixIBMDB2 {
public:
    JexResultT GetInventory(HWInstanceArray&, StringC, const PropertyMap&) override { return 0; }
};

TEST(HWDB2ParseTest, InstallationListWithTimeOfDayAndUserId) {
    HWInstanceArray out;
    std::string detail;
    // The time 14:34:23 contains the separator, yet the row must still split into six fields:
    // path, version, "4", an empty one, the whole time and "0".
    ASSERT_EQ(0u, HWClass_UnixIBMDB2::ReadInstallations(
                      lines({"", "#PATH:VRMF:FIXPACK:SPECIAL:INSTALLTIME:INSTALLERUID",
                             "/opt/ibm/db2/V9.7:9.7.0.4:4::Mon Sep 14 14:34:23 2009 CEST:0", "::::", "#  x"}),
                      out, &detail));
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ("/opt/ibm/db2/V9.7", bytes(out[0]->GetName()));
    EXPECT_EQ("TQM_IBM_DB2", bytes(out[0]->GetClass()));
    EXPECT_EQ("9.7.0.4", prop(out[0], "Version"));
    EXPECT_EQ("4", prop(out[0], "FixPack"));
    // An empty field leaves the property out instead of storing an empty text.
    EXPECT_FALSE(has(out[0], "Special"));
    EXPECT_EQ("Mon Sep 14 14:34:23 2009 CEST", prop(out[0], "InstallationTime"));
    EXPECT_EQ("0", prop(out[0], "InstallationUserID"));
    // No column carries this name; it has to come from user id 0.
    EXPECT_EQ("root", prop(out[0], "InstallationUsername"));
    // No PATH: the counter stays the name.
    EXPECT_EQ("1", bytes(out[1]->GetName()));
    EXPECT_FALSE(has(out[1], "InstallationPath"));
    // Only the first non-empty line is a header; a later '#' line is data.
    EXPECT_EQ("#  x", bytes(out[2]->GetName()));
}

TEST(HWDB2ParseTest, HeaderBlanksAndMissingHeader) {
    HWInstanceArray out;
    std::string detail;
    ASSERT_EQ(0u, HWClass_UnixIBMDB2::ReadInstallations(lines({"##  PATH : VRMF ", "/opt/a:11.1"}), out, &detail));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("/opt/a", prop(out[0], "InstallationPath"));
    EXPECT_EQ("11.1", prop(out[0], "Version"));
    HWInstanceArray none;
    // Without a header the columns have no names, so the call fails, adds nothing and gives its
    // reason in detail.
    EXPECT_EQ(0x80000001u, HWClass_UnixIBMDB2::ReadInstallations(lines({"/opt/a:11.1"}), none, &detail));
    EXPECT_EQ(0u, none.size());
    EXPECT_NE(std::string::npos, detail.find("found no header"));
}

TEST(HWDB2ParseTest, TimeOfDayIsProtectedWherePresent) {
    // Turning the colons of a time into semicolons lets a later split on ':' keep it in one piece,
    // while the real separators stay.
    EXPECT_EQ("a: Mon 14;34;23 x 01;02;03 :b", HWClass_UnixIBMDB2::ProtectTimeOfDay("a: Mon 14:34:23 x 01:02:03 :b"));
    EXPECT_EQ("14:34:23", HWClass_UnixIBMDB2::ProtectTimeOfDay("14:34:23"));
}

TEST(HWDB2ParseTest, ProductsOfOneInstallation) {
    HWInstanceRef inst(new HWInstance(u8("TQM_IBM_DB2"), u8("/opt/a"), StringC()));
    inst->AddProperty(u8("InstallationPath"), u8("/opt/a"));
    // The provider counts its references, so it is made with new, held with AddRef and given up
    // with Release.
    ReadersOnlyT* db2 = new ReadersOnlyT;
    db2->AddRef();
    HWInstanceArray out;
    // The blank line between the rows uses up no number: the second product is still "/opt/a:1".
    StringArrayC good = lines({"#PRODUCT:VRMF:FIXPACK:NAME", "EXP:9.7.0.4:4:DB2 Express", "", "ESE:9.7.0.4::"});
    EXPECT_EQ(0u, db2->ParseInstallationSpecificDB2ls(out, inst, good));
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ("/opt/a:0", bytes(out[0]->GetName()));
    EXPECT_EQ("TQM_IBM_DB2_PRODUCT", bytes(out[0]->GetClass()));
    EXPECT_EQ("EXP", prop(out[0], "Product"));
    EXPECT_EQ("DB2 Express", prop(out[0], "Name"));
    EXPECT_EQ("4", prop(out[0], "FixPack"));
    EXPECT_EQ("/opt/a:1", bytes(out[1]->GetName()));
    EXPECT_EQ("/opt/a", prop(out[1], "InstallationPath"));
    EXPECT_FALSE(has(out[1], "Name"));
    // A list without a header fails as a whole, and the two products already in the array stay.
    StringArrayC bad = lines({"EXP:9.7"});
    EXPECT_EQ(0x80000001u, db2->ParseInstallationSpecificDB2ls(out, inst, bad));
    EXPECT_EQ(2u, out.size());
    db2->Release();
}

// The command must be exactly "db2sysc": "db2sysc-fake" and "mydb2sysc" name no owner, and the
// second db2inst1 row adds nothing. The line without a separator is handed back in skipped.
TEST(HWDB2ParseTest, OwnersByExactCommandOnceEachInFirstSeenOrder) {
    std::vector<std::string> skipped;
    std::vector<std::string> owners = HWClass_UnixIBMDB2::ReadOwners(
        lines({"USER COMMAND", "db2inst1   db2sysc", "root       db2sysc-fake", "db2inst2 db2sysc", "db2sysc",
               "db2inst1 db2sysc", "evil  mydb2sysc"}),
        ' ', &skipped);
    EXPECT_EQ((std::vector<std::string>{"db2inst1", "db2inst2"}), owners);
    EXPECT_EQ(std::vector<std::string>{"db2sysc"}, skipped);
    EXPECT_EQ(std::vector<std::string>{"db2inst1"},
              HWClass_UnixIBMDB2::ReadOwners(lines({"\"db2inst1:db2sysc\""}), ':', nullptr));
}

TEST(HWDB2ParseTest, LicenceBlocks) {
    HWInstanceArray out;
    HWClass_UnixIBMDB2::ReadLicences(
        "db2inst1",
        lines({"", "Product name:                     \"DB2 Express\"", "License type: Trial", "Expiry date:",
               "no colon here", ":lead", "", "", "Product name: 'Other'", "a:1", "b:2", "c:3", "d:4", "e:5", "f:6",
               "g:7", "h:8"}),
        out);
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ("db2inst1:0", bytes(out[0]->GetName()));
    // What stands before the first product gives an instance with User as its only property.
    EXPECT_EQ(1u, out[0]->GetProperties().size());
    EXPECT_EQ("db2inst1", prop(out[0], "User"));
    EXPECT_EQ("db2inst1:1", bytes(out[1]->GetName()));
    EXPECT_EQ("TQM_IBM_DB2_LICENCE", bytes(out[1]->GetClass()));
    EXPECT_EQ("DB2 Express", prop(out[1], "Product name"));
    EXPECT_EQ("Trial", prop(out[1], "License type"));
    // A key with nothing after its colon is kept as an empty property, unlike an empty column of a
    // db2ls row.
    EXPECT_TRUE(has(out[1], "Expiry date"));
    EXPECT_EQ("", prop(out[1], "Expiry date"));
    EXPECT_FALSE(has(out[1], "Product identifier"));
    EXPECT_EQ("Other", prop(out[2], "Product name"));
    // The value comes from "g:7", the eighth line of the block, so the place in the block decides
    // the name and not the key.
    EXPECT_EQ("7", prop(out[2], "Max amount of table space (GB)"));
    // These are User and the eight lines from 'Other' to "g:7"; the ninth line, "h:8", adds
    // nothing.
    EXPECT_EQ(9u, out[2]->GetProperties().size());
}

// A value with a colon belongs to the owner before it, compared without regard to case; one
// without a colon is general. In the third case "second" beats both the earlier "first" and the
// later, general "g2".
TEST(HWDB2ParseTest, OwnPasswordBeforeGeneralOneLastWins) {
    struct CaseT {
        const char* owner;
        std::vector<std::string> values;
        bool found;
        const char* password;
    } cases[] = {
        {"db2inst1", {"DB2INST1:own:with:colons", "general"}, true, "own:with:colons"},
        {"other", {"db2inst1:own", "general"}, true, "general"},
        {"db2inst1", {"db2inst1:first", "g1", "db2inst1:second", "g2"}, true, "second"},
        {"other", {"g1", "g2"}, true, "g2"},
        {"other", {"db2inst1:own"}, false, ""},
        {"other", {}, false, ""},
    };
    for (const CaseT& c : cases) {
        std::string pw;
        EXPECT_EQ(c.found, HWClass_UnixIBMDB2::PickPassword(c.owner, lines(c.values), &pw)) << c.owner;
        EXPECT_EQ(c.password, pw) << c.owner;
    }
}

}  // namespace

namespace {

// GetInventory over the real uname and ps with a fake db2ls first on PATH.
class HWDB2ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        // The directory goes before the old PATH, not in its place, because uname and ps must
        // still be found.
        setenv("PATH", (m_dir.path() + ":" + m_path).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_path.c_str(), 1); }
    JexResultT scan(HWInstanceArray& out) {
        HWClass_UnixIBMDB2* db2 = new HWClass_UnixIBMDB2;
        db2->AddRef();
        JexResultT result = db2->GetInventory(out, u8("TQM_IBM_DB2"), PropertyMap());
        db2->Release();
        return result;
    }
    cmntest::TempDirT m_dir;
    std::string m_path;
};

// The search goes on through the machine's own PATH, so this needs a machine without db2ls. A
// missing tool counts as success with nothing found.
TEST_F(HWDB2ScanTest, NoDb2lsIsNoDB2) {
    HWInstanceArray out;
    EXPECT_EQ(0u, scan(out));
    EXPECT_EQ(0u, out.size());
}

TEST_F(HWDB2ScanTest, InstallationsEachFollowedByTheirProducts) {
    // One argument asks for the installations; more ask for the products of the path in $5, so
    // "/opt/a" gives "P-/opt/a:1:0:Product of /opt/a".
    hwtest::script(m_dir, "db2ls",
                   "if [ \"$#\" = 1 ]; then\n"
                   "  echo '#PATH:VRMF:FIXPACK:SPECIAL:INSTALLTIME:INSTALLERUID'\n"
                   "  echo '/opt/a:11.5.0.0:0::Mon Sep 14 14:34:23 2009 CEST:0'\n"
                   "  echo '/opt/b:10.5.0.1:1::x:0'\n"
                   "  echo ':9.7'\n"
                   "else\n"
                   "  echo '#PRODUCT:VRMF:FIXPACK:NAME'; echo \"P-$5:1:0:Product of $5\"\n"
                   "fi\n");
    HWInstanceArray out;
    EXPECT_EQ(0u, scan(out));
    std::vector<std::string> names;
    for (size_t i = 0; i < out.size(); ++i) names.push_back(bytes(out[i]->GetName()));
    // The row ":9.7" has no path, so its place in the list, 2, is its name and no products follow
    // it.
    EXPECT_EQ((std::vector<std::string>{"/opt/a", "/opt/a:0", "/opt/b", "/opt/b:0", "2"}), names);
    ASSERT_EQ(5u, out.size());
    EXPECT_EQ("Product of /opt/b", prop(out[3], "Name"));
    EXPECT_EQ("Mon Sep 14 14:34:23 2009 CEST", prop(out[0], "InstallationTime"));
}

TEST_F(HWDB2ScanTest, Db2lsWritableByOthersIsNotRun) {
    const std::string marker = m_dir.file("ran");
    const std::string tool = hwtest::script(m_dir, "db2ls", "touch " + marker + "\necho '#PATH'\necho /opt/a\n");
    chmod(tool.c_str(), 0777);
    HWInstanceArray out;
    EXPECT_EQ(0u, scan(out));
    EXPECT_EQ(0u, out.size());
    // An empty array could also come from output that was not understood; the missing marker shows
    // that the script did not start.
    EXPECT_NE(0, access(marker.c_str(), F_OK));
}

}  // namespace
