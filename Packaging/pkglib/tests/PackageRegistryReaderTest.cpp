// The InstallAnywhere and BEA registry readers over fixture files: the
// machine-wide folders moved under a test root, HOME pointed at a test
// home, and files offered as the file scan would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Packaging/pkglib/BEARegistryPathCollectionC.h"
#include "Packaging/pkglib/IARegistryPathCollectionC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageListerC.h"
#include "Packaging/pkglib/PackageRegistryC.h"
#include "Packaging/pkglib/PackageRegistryFile.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/file/FileNameC.h"
#include "common/testsupport/ErrBufFixture.h"

using namespace pkgtest;

namespace {

// Each record as "name version" and its properties in order.
std::vector<std::string> listed(const char* type) {
    std::vector<std::string> out;
    PackageListerC* lister = PackageListerC::NewPackageLister(s(type), 2);
    // A failure is recorded without leaving the function, since the ASSERT macros cannot be used
    // where a value is returned.
    EXPECT_EQ(0, lister->startEnum());
    PackageInfoC* p = nullptr;
    ErrorT r;
    // The record is not deleted here, and its text is copied out before the lister moves on or is
    // deleted.
    while ((r = lister->getNext(p)) == 0) {
        std::string text = str(p->getType()) + ":" + str(p->getName()) + " " +
                           str(p->getVersion().asString(true));
        // Zero means an unknown date, so a record without one has no "@" part in its text.
        if (p->getInstallDate() != 0) text += " @" + std::to_string(p->getInstallDate());
        StringC name, value;
        p->startPropertyEnum();
        while (p->nextPropertyEnum(name, value)) text += " " + str(name) + "=" + str(value);
        out.push_back(text);
    }
    // The loop stops at any non-zero result; only the end-of-list code counts as a normal finish,
    // so a read error cannot pass for a short list.
    EXPECT_EQ(c_errPkgListEnd, r);
    delete lister;
    return out;
}

// The collections are shared instances that keep their paths between listings. Both containers are
// emptied together, so that neither holds a path the other has lost.
template <class CollectionT>
void forget(CollectionT& collection) {
    collection.m_Paths.clear();
    collection.m_PathOrder.clear();
}

// Gives each test its own directory tree, with the system root and HOME pointing into it and both
// path collections empty. The root, HOME and collections are process-wide, so TearDown has to undo
// them or later tests would look into this test's directory.
class RegistryReaderTest : public testsupport::ErrBufFixture {
protected:
    void SetUp() override {
        ErrBufFixture::SetUp();
        const char* home = getenv("HOME");
        // Remembers whether HOME existed at all, since an unset variable and an empty one must be
        // restored differently.
        m_HadHome = home != nullptr;
        m_OldHome = home != nullptr ? home : "";
        for (const char* d : {"/var", "/usr/local/bea", "/home/bea", "/home/me/bea", "/beahome1",
                              "/beahome2", "/scan"}) {
            std::filesystem::create_directories(m_Root.path() + d);
        }
        PackageRegistryFile::SetSystemRoot(s(m_Root.path()));
        setenv("HOME", (m_Root.path() + "/home/me").c_str(), 1);
        // Paths collected earlier in the process would otherwise show up in this test's listings.
        forget(IARegistryPathCollectionC::Instance());
        forget(BEARegistryPathCollectionC::Instance());
    }
    void TearDown() override {
        PackageRegistryFile::SetSystemRoot(StringC());
        if (m_HadHome) {
            setenv("HOME", m_OldHome.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        forget(IARegistryPathCollectionC::Instance());
        forget(BEARegistryPathCollectionC::Instance());
        ErrBufFixture::TearDown();
    }
    // The path starts with a slash, which is dropped before it is joined to the test root. An
    // ASSERT failing in here ends only this helper, not the calling test.
    void write(const std::string& relative, const std::string& text, mode_t mode = 0644) {
        ASSERT_TRUE(cmntest::writeFile(m_Root.file(relative.substr(1)), text));
        // The mode is set explicitly because the umask affects the mode of a new file, and because
        // a file written a second time could keep its earlier mode.
        ASSERT_EQ(0, chmod(m_Root.file(relative.substr(1)).c_str(), mode));
    }

    cmntest::TempDirT m_Root;
    bool m_HadHome = false;
    std::string m_OldHome;
};

// Only Alpha and Beta qualify, and Beta shows that tag and attribute names match in any case.
// Products lacking a name or a version, one nested in a group and one outside the products element
// are left out.
const char c_iaMachine[] =
    "<?xml version=\"1.0\"?>\n<registry><products>\n"
    " <product name=\"Alpha\" version=\"1.2-3\" location=\"/opt/alpha\""
    " last_modified=\"2020-01-02 03:04:05\">\n"
    "  First part <vendor name=\"Acme\"/> second part\n"
    "  <note>not counted</note>\n </product>\n"
    " <PRODUCT NAME=\"Beta\" Version=\"2\" last_modified=\"not a date\"><Vendor name=\"\"/></PRODUCT>\n"
    " <product name=\"NoVersion\"/>\n <product version=\"3\"/>\n"
    " <group><product name=\"Nested\" version=\"1\"/></group>\n"
    "</products>\n<product name=\"Outside\" version=\"1\"/></registry>";

TEST_F(RegistryReaderTest, InstallAnywhereProductsInDocumentOrder) {
    write("/var/.com.zerog.registry.xml", c_iaMachine);
    // Pins the zone so that the expected seconds do not depend on the machine: 2020-01-02 03:04:05
    // in UTC is 1577934245.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::vector<std::string> all = listed("IA");
    ASSERT_EQ(2u, all.size()) << (all.empty() ? "" : all[0]);
    // The summary joins the product's own text on both sides of the vendor element. Each piece
    // keeps the space next to that element, hence two spaces in the middle, while the outer white
    // space is trimmed and the note's text is ignored.
    EXPECT_EQ("IA:Alpha 1.2-3 @1577934245 InstallLocation=/opt/alpha Publisher=Acme "
              "Summary=First part  second part",
              all[0]);
    EXPECT_EQ("IA:Beta 2", all[1]) << "an unparsable date stays unknown; an empty vendor is none";
    EXPECT_EQ(0u, buf()->count()) << "the failed date leaves no error behind";
    unsetenv("TZ");
    tzset();
}

TEST_F(RegistryReaderTest, InstallAnywhereHomesAndScannedFiles) {
    write("/var/.com.zerog.registry.xml",
          "<products><product name=\"Machine\" version=\"1\"/></products>");
    write("/home/me/.com.zerog.registry.xml",
          "<products><product name=\"Mine\" version=\"2\"/></products>");
    // The unusual case of this name shows that registry file names match regardless of case.
    write("/scan/.COM.zerog.registry.XML",
          "<products><product name=\"Scanned\" version=\"3\"/></products>");
    struct CaseT {
        const char* home;  // null: unset
        std::vector<std::string> names;
    } cases[] = {
        {"/home/me", {"IA:Machine 1", "IA:Mine 2"}},
        {"", {"IA:Machine 1"}},
        {nullptr, {"IA:Machine 1"}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.home != nullptr ? c.home : "(unset)");
        // Without this, the home file found in the first row would still be listed in the rows
        // that have no home.
        forget(IARegistryPathCollectionC::Instance());
        if (c.home == nullptr) {
            unsetenv("HOME");
        } else {
            // An empty value is passed on as empty; prefixing it would turn HOME into the test
            // root.
            setenv("HOME", (*c.home ? m_Root.path() + c.home : std::string()).c_str(), 1);
        }
        EXPECT_EQ(c.names, listed("IA"));
    }
    // A file the scan offers is read at the next listing, under bit 1.
    setenv("HOME", (m_Root.path() + "/home/me").c_str(), 1);
    // The last row ran with HOME unset, so at this point the collection knows only the
    // machine-wide file. The scanned file is registered next, and the home's file is met only
    // during the following listing, which is why it comes last.
    FileNameC scanned(s(m_Root.file("scan/.COM.zerog.registry.XML")));
    FileNameC other(s(m_Root.file("scan/readme")));
    EXPECT_TRUE(PackageRegistryC::Current().registerFilePath(scanned, false));
    EXPECT_FALSE(IARegistryPathCollectionC::Instance().registerFilePath(other));
    // Paths keep the order they were first met in.
    EXPECT_EQ((std::vector<std::string>{"IA:Machine 1", "IA:Scanned 3", "IA:Mine 2"}), listed("IA"));
    StringArrayC paths;
    // The second argument selects paths by their bits.
    IARegistryPathCollectionC::Instance().getPaths(paths, 2);
    ASSERT_EQ(1u, paths.size()) << "only the home's file carries bit 2";
    EXPECT_EQ(m_Root.path() + "/home/me/.com.zerog.registry.xml", str(paths[0]));
}

TEST_F(RegistryReaderTest, UnsafeRegistryFilesAreSkipped) {
    // All three files hold well-formed products, so only the file itself can keep them out: this
    // one is writable by everyone, the home's is a symbolic link, and the scanned one is writable
    // by its group.
    write("/var/.com.zerog.registry.xml",
          "<products><product name=\"Writable\" version=\"1\"/></products>", 0666);
    write("/home/me/real.xml", "<products><product name=\"Linked\" version=\"1\"/></products>");
    ASSERT_EQ(0, symlink(m_Root.file("home/me/real.xml").c_str(),
                         m_Root.file("home/me/.com.zerog.registry.xml").c_str()));
    write("/scan/.com.zerog.registry.xml",
          "<products><product name=\"Group\" version=\"1\"/></products>", 0664);
    FileNameC scanned(s(m_Root.file("scan/.com.zerog.registry.xml")));
    // Registering succeeds even for the group-writable file; it is left out only when the listing
    // reads it.
    EXPECT_TRUE(IARegistryPathCollectionC::Instance().registerFilePath(scanned));
    EXPECT_EQ(std::vector<std::string>{}, listed("IA"));
    // A broken file keeps what was read before the fault.
    write("/var/.com.zerog.registry.xml",
          "<products><product name=\"Kept\" version=\"1\"/><product name=\"Cut\" version=\"2\"");
    // The rewrite also set the mode back to 0644, so the file is now read. Alpha-style complete
    // elements count: Kept was closed before the text ends, while the tag for Cut never is.
    EXPECT_EQ(std::vector<std::string>{"IA:Kept 1"}, listed("IA"));
}

// Only products inside bea-product-information count, and they need a name. A release gives a
// record from its level, and a component gives one from its own name and version if it sits in a
// release that is not marked uninstalled. Thus Before, NoVersion, Old, Outside and Nameless yield
// nothing.
const char c_beaRegistry[] =
    "<?xml version=\"1.0\"?>\n<registry>\n"
    "<product name=\"Before\"><release level=\"1\"/></product>\n"
    "<bea-product-information>\n"
    " <product format=\"1\" name=\"WebLogic Server\">\n"
    "  <release level=\"10.3\" ServicePackLevel=\"6\" PatchLevel=\"0\" Status=\"installed\""
    " InstallDir=\"/opt/bea/wlserver\">\n"
    "   <component name=\"Core\" version=\"10.3.6.0\" InstallDir=\"/opt/bea/core\"/>\n"
    "   <component name=\"NoVersion\"/>\n"
    "  </release>\n"
    "  <release level=\"9.2\" Status=\"UNINSTALLED\"><component name=\"Old\" version=\"9\"/></release>\n"
    "  <release level=\"10.3\" PatchLevel=\"2\"/>\n"
    "  <release><component name=\"Orphan\" version=\"1\"/></release>\n"
    "  <component name=\"Outside\" version=\"1\"/>\n"
    " </product>\n"
    " <product><release level=\"5\"><component name=\"Nameless\" version=\"1\"/></release></product>\n"
    "</bea-product-information>\n</registry>\n";

TEST_F(RegistryReaderTest, BeaReleasesAndComponents) {
    // Homes are separated by semicolons or line ends; the blanks around them and the empty entries
    // between them are ignored. The entries already contain the test root.
    write("/usr/local/bea/beahomelist", " " + m_Root.path() + "/beahome1 ;; " + m_Root.path() +
                                            "/beahome2\n\n");
    write("/beahome1/registry.xml", c_beaRegistry);
    write("/beahome2/registry.xml",
          "<bea-product-information><product name=\"Second\"><release level=\"1\"/></product>"
          "</bea-product-information>");
    const std::string oracle = " Publisher=Oracle Corporation";
    EXPECT_EQ((std::vector<std::string>{
                  "BEA:WebLogic Server 10.3.6.0 InstallLocation=/opt/bea/wlserver" + oracle,
                  "BEA:Core 10.3.6.0 InstallLocation=/opt/bea/core" + oracle,
                  "BEA:WebLogic Server 10.3.2" + oracle, "BEA:Orphan 1" + oracle,
                  "BEA:Second 1" + oracle}),
              listed("BEA"))
        << "a release without level still marks its components installed";
}

TEST_F(RegistryReaderTest, BeaHomeListsOfTheHomes) {
    // The bits that a path under HOME carries depend on the effective user, so the masks below are
    // chosen by it.
    const bool root = geteuid() == 0;
    write("/home/me/bea/beahomelist", m_Root.path() + "/beahome1\n");
    write("/beahome1/registry.xml",
          "<bea-product-information><product name=\"Mine\"><release level=\"2\"/></product>"
          "</bea-product-information>");
    // As root, HOME is the administrator's home (bit 1) and bit 2 adds
    // nothing; otherwise HOME is the running user's (bits 6).
    EXPECT_EQ((std::vector<std::string>{"BEA:Mine 2 Publisher=Oracle Corporation"}), listed("BEA"));
    StringArrayC paths;
    BEARegistryPathCollectionC::Instance().getPaths(paths, root ? 2 : 1);
    EXPECT_EQ(0u, paths.size());
    // Mask 6 covers two bits, yet the path is returned once.
    BEARegistryPathCollectionC::Instance().getPaths(paths, root ? 1 : 6);
    EXPECT_EQ(1u, paths.size());
    // Root with HOME empty: the administrator's home comes from the user
    // list, empty here, so only /usr/local is searched.
    forget(BEARegistryPathCollectionC::Instance());
    setenv("HOME", "", 1);
    // The fixture creates /usr/local/bea, but this test writes no beahomelist there, so no home is
    // found.
    EXPECT_EQ(std::vector<std::string>{}, listed("BEA"));
    // The file was written as registry.xml, so the name is accepted in any case.
    FileNameC scanned(s(m_Root.file("beahome1/Registry.XML")));
    EXPECT_TRUE(BEARegistryPathCollectionC::Instance().registerFilePath(scanned));
}

}  // namespace
