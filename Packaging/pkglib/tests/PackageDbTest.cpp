// The package database file: built from the machine's dpkg, from a fixture
// dpkg admin directory and a private rpm database, read back by path; the
// lock between two builders, a write failure and unsafe places.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <cdb.h>

#include "Packaging/pkglib/PackageDbC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageListerC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/bench/ReferencePackageDb.h"
#include "Packaging/pkglib/tests/PkgTestSupport.h"
#include "Packaging/pkglib/tests/RPMTestDatabase.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/WaitLimit.h"

using namespace pkgtest;

namespace {

// The name of the package that owns path in db, "" when none, or the
// result code in hex.
std::string owner(PackageDbC& db, const std::string& path) {
    PackageInfoC* p = nullptr;
    const ErrorT r = db.packageFromPath(s(path), &p);
    if (r == c_errPkgDbNotFound) return "";
    if (r != 0) {
        char text[16];
        snprintf(text, sizeof text, "%08X", static_cast<unsigned>(r));
        return text;
    }
    if (p == nullptr) return "(null)";
    const std::string name = str(p->getType()) + ":" + str(p->getName()) + " " +
                             str(p->getVersion().asString(true));
    delete p;
    return name;
}

std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (unsigned i = 0; i < getErrBuf(2)->count(); ++i) {
        char text[16];
        snprintf(text, sizeof text, "%08X", static_cast<unsigned>(getErrBuf(2)->get(i)->error()));
        out.push_back(text);
    }
    getErrBuf(2)->reset();
    return out;
}

class PackageDbTest : public testsupport::ErrBufFixture {
protected:
    static void SetUpTestSuite() { s_Rpm = new RPMTestDatabaseT; }
    static void TearDownTestSuite() {
        delete s_Rpm;
        s_Rpm = nullptr;
    }
    void SetUp() override {
        ErrBufFixture::SetUp();
        ASSERT_TRUE(s_Rpm->ready());
        const std::string status =
            "Package: alpha\nStatus: install ok installed\nArchitecture: amd64\nVersion: 1:2.0-3\n"
            "Maintainer: A <a@x>\nDescription: a\n\n"
            "Package: delta\nStatus: install ok installed\nArchitecture: all\nVersion: 4.0\n"
            "Maintainer: D <d@x>\nDescription: d\n";
        ASSERT_EQ(0, mkdir(m_Admin.file("info").c_str(), 0700));
        ASSERT_TRUE(cmntest::writeFile(m_Admin.file("status"), status));
        ASSERT_TRUE(cmntest::writeFile(m_Admin.file("info/format"), "1\n"));
        ASSERT_TRUE(cmntest::writeFile(m_Admin.file("info/alpha.list"),
                                       "/usr/share/common\n/usr/share/caf\xC3\xA9\n/bin/alpha\n"));
        ASSERT_TRUE(cmntest::writeFile(m_Admin.file("info/delta.list"), "/usr/share/common\n/etc/delta\n"));
        PackageUtilC::SetDpkgAdminDirectory(StringC(m_Admin.path().c_str(), StringC::CC_UTF8));
        setenv("DPKG_ADMINDIR", m_Admin.path().c_str(), 1);  // for the test's own dpkg tools
        m_Path = m_Dir.file("packagedb.cdb");
    }
    void TearDown() override {
        PackageUtilC::SetDpkgAdminDirectory(StringC());
        unsetenv("DPKG_ADMINDIR");
        ErrBufFixture::TearDown();
    }

    static RPMTestDatabaseT* s_Rpm;
    cmntest::TempDirT m_Admin;
    cmntest::TempDirT m_Dir;
    std::string m_Path;
};

RPMTestDatabaseT* PackageDbTest::s_Rpm = nullptr;

TEST_F(PackageDbTest, TypesAreStoredInOrderAndEveryTypeIsTried) {
    struct CaseT {
        const char* types;
        ErrorT result;
        std::vector<std::string> recorded;
        std::map<std::string, std::string> owners;
    } cases[] = {
        {"DPKG, RPM", 0, {},
         {{"/usr/share/common", "DPKG:alpha 1:2.0-3"}, {"/etc/delta", "DPKG:delta 4.0"},
          {"/opt/tinya/file.txt", "RPM:tinya 4:1.2-3"}, {"/usr/share/caf\xC3\xA9", "DPKG:alpha 1:2.0-3"},
          {"/usr/share/cafe\xCC\x81", ""}, {"/bin/alpha", "DPKG:alpha 1:2.0-3"},
          {"/usr/bin/alpha", "DPKG:alpha 1:2.0-3"}, {"/nowhere", ""}}},
        {"OSX,DPKG", c_errPkgDbListType, {"E1AA012D"},
         {{"/etc/delta", "DPKG:delta 4.0"}, {"/opt/tinya/file.txt", ""}}},
        {"RPM,,DPKG", c_errPkgDbListType, {"E1AA012D"},
         {{"/etc/delta", "DPKG:delta 4.0"}, {"/opt/tinya/file.txt", "RPM:tinya 4:1.2-3"}}},
        {"", 0, {}, {{"/etc/delta", ""}}},
        {"IA,BEA", 0, {}, {{"/etc/delta", ""}}},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.types);
        PackageDbC db(s(m_Path));
        EXPECT_EQ(c.result, db.buildDatabase(s(c.types)));
        EXPECT_EQ(c.recorded, errors());
        for (const auto& o : c.owners) EXPECT_EQ(o.second, owner(db, o.first)) << o.first;
        // Again in the other order, each twice: owners alternate and repeat.
        for (auto o = c.owners.rbegin(); o != c.owners.rend(); ++o) {
            for (int k = 0; k < 2; ++k) EXPECT_EQ(o->second, owner(db, o->first)) << o->first;
        }
        EXPECT_EQ(std::vector<std::string>{}, errors()) << "lookups record nothing";
        // Nothing but the database and its lock file is left beside it.
        size_t entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(m_Dir.path())) {
            const std::string name = e.path().filename();
            EXPECT_TRUE(name == "packagedb.cdb" || name == "packagedb.cdb.lock") << name;
            ++entries;
        }
        EXPECT_EQ(2u, entries);
    }
}

// A diverted path belongs to the package that diverts it; the diverted
// package's copy is found where it went (a local diversion gives the path
// to nobody). The diversions file as dpkg writes it, then as dpkg-divert
// makes it in the fixture's admin directory, whose answer to dpkg-query -S
// names the same package.
TEST_F(PackageDbTest, ADivertedPathBelongsToThePackageThatDivertsIt) {
    ASSERT_TRUE(cmntest::writeFile(m_Admin.file("info/alpha.list"),
                                   "/usr/share/common\n/usr/bin/tool\n/etc/local.conf\n"));
    ASSERT_TRUE(cmntest::writeFile(m_Admin.file("info/delta.list"), "/etc/delta\n/usr/bin/tool\n"));
    const std::map<std::string, std::string> owners = {
        {"/usr/bin/tool", "DPKG:delta 4.0"},          {"/usr/bin/tool.alpha", "DPKG:alpha 1:2.0-3"},
        {"/etc/local.conf", ""},                      {"/etc/local.conf.distrib", "DPKG:alpha 1:2.0-3"},
        {"/usr/share/common", "DPKG:alpha 1:2.0-3"}, {"/etc/delta", "DPKG:delta 4.0"}};
    ASSERT_TRUE(cmntest::writeFile(m_Admin.file("diversions"),
                                   "/usr/bin/tool\n/usr/bin/tool.alpha\ndelta\n"
                                   "/etc/local.conf\n/etc/local.conf.distrib\n:\n"));
    PackageDbC db(s(m_Path));
    ASSERT_EQ(0, db.buildDatabase(s("DPKG")));
    for (const auto& o : owners) EXPECT_EQ(o.second, owner(db, o.first)) << o.first;

    std::filesystem::remove(m_Admin.file("diversions"));
    const std::vector<std::vector<std::string>> diverts = {
        {"--package", "delta", "--divert", "/usr/bin/tool.alpha", "/usr/bin/tool"},
        {"--local", "--divert", "/etc/local.conf.distrib", "/etc/local.conf"}};
    for (const std::vector<std::string>& d : diverts) {
        std::vector<std::string> argv = {"dpkg-divert", "--admindir", m_Admin.path(), "--no-rename", "--add"};
        argv.insert(argv.end(), d.begin(), d.end());
        const testsupport::ToolResultT made = testsupport::runTool(argv, "", true);
        if (made.m_status != 0) GTEST_SKIP() << "dpkg-divert could not divert in a private admin directory: " << made.m_out;
    }
    const testsupport::ToolResultT query = testsupport::runTool({"dpkg-query", "-S", "/usr/bin/tool"}, "", true);
    EXPECT_NE(std::string::npos, query.m_out.find("diversion by delta from: /usr/bin/tool")) << query.m_out;
    PackageDbC divertedDb(s(m_Path));
    ASSERT_EQ(0, divertedDb.buildDatabase(s("DPKG")));
    for (const auto& o : owners) EXPECT_EQ(o.second, owner(divertedDb, o.first)) << o.first;
}

TEST_F(PackageDbTest, LookupsBeforeTheDatabaseExistsAndAfter) {
    PackageDbC reader(s(m_Path));
    EXPECT_EQ("E1AA0130", owner(reader, "/etc/delta"));
    EXPECT_EQ(std::vector<std::string>{"E1AA0130"}, errors());
    PackageDbC builder(s(m_Path));
    ASSERT_EQ(0, builder.buildDatabase(s("DPKG")));
    EXPECT_EQ("DPKG:delta 4.0", owner(reader, "/etc/delta")) << "opened at the next lookup";
    // The reader keeps the file it opened; a rebuild replaces it for others.
    ASSERT_TRUE(cmntest::writeFile(m_Admin.file("info/delta.list"), "/etc/other\n"));
    ASSERT_EQ(0, builder.buildDatabase(s("DPKG")));
    EXPECT_EQ("DPKG:delta 4.0", owner(reader, "/etc/delta"));
    PackageDbC fresh(s(m_Path));
    EXPECT_EQ("", owner(fresh, "/etc/delta"));
    EXPECT_EQ("DPKG:delta 4.0", owner(fresh, "/etc/other"));
}

TEST_F(PackageDbTest, UnsafePlacesAreRefused) {
    {
        PackageDbC db(s(m_Path));
        ASSERT_EQ(0, db.buildDatabase(s("DPKG")));
    }
    // The database reached through a link.
    const std::string link = m_Dir.file("link.cdb");
    ASSERT_EQ(0, symlink(m_Path.c_str(), link.c_str()));
    PackageDbC linked(s(link));
    EXPECT_EQ("E1AA0130", owner(linked, "/etc/delta"));
    // A lock file planted as a link.
    ASSERT_EQ(0, symlink("/dev/null", (link + ".lock").c_str()));
    EXPECT_EQ(c_errPkgDbCreate, linked.buildDatabase(s("DPKG")));
    errors();
    // A folder anyone may write to.
    ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0777));
    PackageDbC open(s(m_Path));
    EXPECT_EQ(c_errPkgDbCreate, open.buildDatabase(s("DPKG")));
    EXPECT_EQ("E1AA0130", owner(open, "/etc/delta"));
    EXPECT_EQ((std::vector<std::string>{"E000000D", "E1AA012E", "E1AA0130"}), errors());
    ASSERT_EQ(0, chmod(m_Dir.path().c_str(), 0700));
    // A folder that cannot be made, for a file on the way: the folder is
    // named with the system's reason.
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("plain"), "x"));
    PackageDbC blocked(s(m_Dir.file("plain/cache/packagedb.cdb")));
    EXPECT_EQ(c_errPkgDbCreate, blocked.buildDatabase(s("DPKG")));
    ASSERT_EQ(3u, getErrBuf(2)->count());
    EXPECT_EQ("Cannot create directory '" + m_Dir.file("plain/cache") + "'", str(getErrBuf(2)->get(1)->message()));
    EXPECT_EQ((std::vector<std::string>{"E0000014", "E0CB0002", "E1AA012E"}), errors());
    // An empty path: nothing is made in the working folder.
    char* cwd = getcwd(nullptr, 0);
    ASSERT_NE(nullptr, cwd);
    ASSERT_EQ(0, chdir(m_Dir.path().c_str()));
    PackageDbC empty(s(""));
    EXPECT_EQ(c_errPkgDbCreate, empty.buildDatabase(s("DPKG")));
    EXPECT_EQ(std::vector<std::string>{"E1AA012E"}, errors());
    EXPECT_FALSE(std::filesystem::exists(m_Dir.file(".lock")));
    EXPECT_EQ(0, chdir(cwd));
    free(cwd);
}

TEST_F(PackageDbTest, AWriteFailureKeepsTheOldFile) {
    {
        PackageDbC db(s(m_Path));
        ASSERT_EQ(0, db.buildDatabase(s("DPKG")));
    }
    const std::string before = cmntest::readFile(m_Path);
    ASSERT_FALSE(before.empty());
    PackageUtilC::SetDpkgAdminDirectory(StringC());  // the machine's packages: far beyond the limit
    unsetenv("DPKG_ADMINDIR");
    const cmntest::ChildResultT child = cmntest::runChild(m_Admin.path(), "", [this] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
        PackageDbC db(s(m_Path));
        const ErrorT r = db.buildDatabase(s("DPKG"));
        return r == c_errPkgDbAdd ? 1 : r == c_errPkgDbOperation ? 2 : 3;
    });
    ASSERT_TRUE(child.m_exited);
    EXPECT_TRUE(child.m_code == 1 || child.m_code == 2) << child.m_code;
    EXPECT_EQ(before, cmntest::readFile(m_Path)) << "byte for byte";
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(m_Dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(2u, entries) << "no temporary file left";
}

// Whether process pid sleeps in nanosleep (as a builder does between its
// tries for a lock another holds).
bool sleeping(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return (in >> number) && (number == SYS_nanosleep || number == SYS_clock_nanosleep);
}

TEST_F(PackageDbTest, ASecondBuilderWaitsAndReadsTheFirstOnesFile) {
    // This process is the first builder: it holds the lock until the second,
    // a child, waits for it, then installs its database and lets go.
    const std::string theirs = m_Dir.file("theirs.cdb");
    {
        PackageDbC db(s(theirs));
        ASSERT_EQ(0, db.buildDatabase(s("RPM")));
    }
    const int fd = open((m_Path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    ASSERT_TRUE(fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0);
    getErrBuf(2)->reset();
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd);  // the lock stays this process's parent's alone
        PackageDbC db(s(m_Path));
        if (db.buildDatabase(s("DPKG")) != c_errPkgDbBusy) _exit(2);
        if (errors() != std::vector<std::string>{"E1AA0132"}) _exit(3);
        if (owner(db, "/opt/tinya/file.txt") != "RPM:tinya 4:1.2-3") _exit(4);
        _exit(owner(db, "/etc/delta").empty() ? 0 : 5);
    }
    ASSERT_LT(0, pid);
    const testsupport::DeadlineC deadline;
    while (!sleeping(pid) && !deadline.passed()) usleep(500);
    EXPECT_FALSE(deadline.passed()) << testsupport::waitedFor("the second builder to wait");
    ASSERT_EQ(0, rename(theirs.c_str(), m_Path.c_str()));
    close(fd);
    int status = -1;
    ASSERT_TRUE(testsupport::waitChildUntil(pid, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Every record of a cdb file, in file order: key, then data.
std::vector<std::pair<std::string, std::string>> records(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct cdb reader;
    if (fd < 0 || cdb_init(&reader, fd) != 0) {
        if (fd >= 0) close(fd);
        return out;
    }
    unsigned position = 0;
    cdb_seqinit(&position, &reader);
    while (cdb_seqnext(&position, &reader) > 0) {
        std::string key(cdb_keylen(&reader), '\0');
        std::string data(cdb_datalen(&reader), '\0');
        if (cdb_read(&reader, &key[0], cdb_keylen(&reader), cdb_keypos(&reader)) != 0 ||
            cdb_read(&reader, &data[0], cdb_datalen(&reader), cdb_datapos(&reader)) != 0) {
            break;
        }
        out.emplace_back(key, data);
    }
    cdb_free(&reader);
    close(fd);
    return out;
}

// The database of a fixture admin directory holds, record for record and
// byte for byte, what the plain reference build writes: keys as listed
// (ISO-8859-1 lines as UTF-8), each package's record as data, a second
// record for a path whose folder is reached through a link.
TEST(PackageDbRecordsTest, TheBuildWritesTheReferenceRecords) {
    cmntest::TempDirT admin;
    cmntest::TempDirT tree;
    ASSERT_EQ(0, mkdir(tree.file("real").c_str(), 0700));
    ASSERT_EQ(0, symlink("real", tree.file("link").c_str()));
    const std::string status =
        "Package: alpha\nStatus: install ok installed\nArchitecture: amd64\nVersion: 1:2.0-3\n"
        "Maintainer: A <a@x>\nDescription: a\n\n"
        "Package: gone\nStatus: deinstall ok config-files\nArchitecture: all\nVersion: 0.1\n"
        "Maintainer: G <g@x>\nDescription: removed\n\n"
        "Package: libm\nStatus: install ok installed\nMulti-Arch: same\nArchitecture: amd64\n"
        "Version: 3~rc1+dfsg\nMaintainer: M <m@x>\nDescription: multi\n\n"
        "Package: held\nStatus: hold ok installed\nArchitecture: all\nVersion: 4.0\n"
        "Maintainer: H <h@x>\nDescription: held\n\n"
        "Package: empty\nStatus: install ok installed\nArchitecture: all\nVersion: 5\n"
        "Maintainer: E <e@x>\nDescription: no files\n\n"
        "Package: big\nStatus: install ok installed\nArchitecture: all\nVersion: 6\n"
        "Maintainer: B <b@x>\nDescription: a list read in pieces\n";
    // Lines across the reader's pieces, and one longer than a piece.
    std::string big;
    for (int i = 0; i < 6000; ++i) big += "/usr/share/big/d" + std::to_string(i % 97) + "/f" + std::to_string(i) + "\n";
    big += "/usr/" + std::string(70000, 'a') + "/x\n/usr/share/big/end";
    const std::string linked = tree.file("link") + "/inside\n" + tree.file("link") + "/./dot\n";
    const std::map<std::string, std::string> lists = {
        {"alpha", "/.\n/usr\n/usr/share/common\n/usr/share/caf\xC3\xA9\n/srv/lat\xE9n1\n"
                  "not a path\n\n/rootfile\n/no/such/folder/x\n" + linked + "/usr/bin/crlf\r\n/last"},
        {"libm:amd64", "/usr/lib/libm.so\n/usr/share/common\n"},
        {"held", "/etc/held.conf\n" + linked},
        {"gone", "/etc/gone.conf\n"},
        {"empty", ""},
        {"big", big},
    };
    ASSERT_EQ(0, mkdir(admin.file("info").c_str(), 0700));
    ASSERT_TRUE(cmntest::writeFile(admin.file("status"), status));
    ASSERT_TRUE(cmntest::writeFile(admin.file("info/format"), "1\n"));
    for (const auto& l : lists) ASSERT_TRUE(cmntest::writeFile(admin.file("info/" + l.first + ".list"), l.second));
    PackageUtilC::SetDpkgAdminDirectory(StringC(admin.path().c_str(), StringC::CC_UTF8));
    setenv("DPKG_ADMINDIR", admin.path().c_str(), 1);  // for the test's own dpkg tools
    getErrBuf(2)->reset();
    cmntest::TempDirT dir;
    PackageDbC db(s(dir.file("ours.cdb")));
    EXPECT_EQ(0, db.buildDatabase(s("DPKG")));
    pkgref::BuilderC reference;
    EXPECT_TRUE(reference.build(dir.file("reference.cdb")));
    PackageUtilC::SetDpkgAdminDirectory(StringC());
    unsetenv("DPKG_ADMINDIR");
    EXPECT_EQ(0u, getErrBuf(2)->count());

    const auto ours = records(dir.file("ours.cdb"));
    const auto theirs = records(dir.file("reference.cdb"));
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(theirs[i].first, ours[i].first) << "record " << i;
        EXPECT_EQ(theirs[i].second, ours[i].second) << "record " << i << " " << ours[i].first;
    }
    EXPECT_EQ(cmntest::readFile(dir.file("reference.cdb")), cmntest::readFile(dir.file("ours.cdb")));
    // What the reference wrote is what the fixture means.
    const std::string alpha = std::string("\x04\x00" "DPKG\x05\x00" "alpha\x07\x00" "1:2.0-3", 22);
    char* resolved = realpath(tree.file("real").c_str(), nullptr);
    ASSERT_NE(nullptr, resolved);
    const std::string real = resolved;
    free(resolved);
    std::map<std::string, size_t> keys;
    for (const auto& r : theirs) ++keys[r.first];
    EXPECT_EQ(2u, keys["/usr/share/common"]);
    EXPECT_EQ(1u, keys["/srv/lat\xC3\xA9n1"]);
    EXPECT_EQ(1u, keys["/usr/bin/crlf\r"]);
    EXPECT_EQ(1u, keys["/last"]);
    EXPECT_EQ(1u, keys["/usr/share/big/end"]);
    EXPECT_EQ(1u, keys["/usr/" + std::string(70000, 'a') + "/x"]);
    EXPECT_EQ(1u, keys["/rootfile"]);
    EXPECT_EQ(2u, keys[real + "/inside"]);
    EXPECT_EQ(2u, keys[real + "/dot"]);
    EXPECT_EQ(0u, keys.count("/etc/gone.conf"));
    EXPECT_EQ(0u, keys.count("not a path"));
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(alpha, theirs[0].second);
    EXPECT_EQ("/.", theirs[0].first);
}

// The machine's dpkg: every path of every file list names its first owner,
// and a merged-/usr path finds the package that lists the other form.
TEST(PackageDbMachineTest, EveryListedPathFindsItsFirstOwner) {
    PackageUtilC::SetDpkgAdminDirectory(StringC());
    unsetenv("DPKG_ADMINDIR");
    getErrBuf(2)->reset();
    cmntest::TempDirT dir;
    const std::string path = dir.file("packagedb.cdb");
    PackageDbC db(s(path));
    ASSERT_EQ(0, db.buildDatabase(s("DPKG")));
    std::map<std::string, std::string> first;
    std::map<std::string, std::string> reals;  // a folder's real path, or "" when it has none
    // The machine's diversions (from, to, by): a path that another package
    // diverts is that package's; the lister's own copy lies at "to".
    std::map<std::string, std::pair<std::string, std::string>> diverted;
    std::ifstream diversions("/var/lib/dpkg/diversions");
    for (std::string from, to, by; std::getline(diversions, from) && std::getline(diversions, to) &&
                                   std::getline(diversions, by);) {
        diverted[from] = {to, by};
    }
    PackageListerC* lister = PackageListerC::NewPackageLister(s("DPKG"), 1);
    ASSERT_EQ(0, lister->startEnum());
    PackageInfoC* p = nullptr;
    while (lister->getNext(p) == 0) {
        const std::string bare = str(p->getName()).substr(0, str(p->getName()).find(':'));
        const std::string name = "DPKG:" + str(p->getName()) + " " + str(p->getVersion().asString(true));
        for (size_t i = 0; i < p->m_FileList.size(); ++i) {
            // The path, then the same file under its folder's real path.
            std::string file = str(p->m_FileList[i]);
            const auto d = diverted.find(file);
            if (d != diverted.end() && d->second.second != bare) file = d->second.first;
            first.emplace(file, name);
            const size_t slash = file.rfind('/');
            if (slash == 0 || slash == std::string::npos) continue;
            const std::string folder = file.substr(0, slash);
            auto real = reals.find(folder);
            if (real == reals.end()) {
                char made[PATH_MAX];
                const bool found = realpath(folder.c_str(), made) != nullptr;
                real = reals.emplace(folder, found ? made : "").first;
            }
            if (!real->second.empty() && real->second != folder) {
                first.emplace(real->second + file.substr(slash), name);
            }
        }
    }
    delete lister;
    ASSERT_GT(first.size(), 1000u);
    size_t wrong = 0;
    for (const auto& f : first) {
        if (owner(db, f.first) != f.second && ++wrong < 5) {
            ADD_FAILURE() << f.first << ": " << owner(db, f.first) << " against " << f.second;
        }
    }
    EXPECT_EQ(0u, wrong);
    EXPECT_EQ(0u, getErrBuf(2)->count());

    // bash under the path its package lists (/bin/bash before the move
    // to /usr, /usr/bin/bash after it) and under its real path.
    std::string listed;
    std::string name;
    for (const char* spelling : {"/bin/bash", "/usr/bin/bash"}) {
        const testsupport::ToolResultT dpkg = testsupport::runTool({"dpkg", "-S", spelling});
        if (dpkg.m_status != 0) continue;
        listed = spelling;
        name = dpkg.m_out.substr(0, dpkg.m_out.find(':'));
        break;
    }
    ASSERT_FALSE(listed.empty()) << "dpkg names no owner of bash";
    char made[PATH_MAX];
    ASSERT_NE(nullptr, realpath(listed.c_str(), made));
    const std::string real = made;
    const testsupport::ToolResultT bin = testsupport::runTool({"cdb", "-q", path, listed});
    const testsupport::ToolResultT usr = testsupport::runTool({"cdb", "-q", path, real});
    ASSERT_EQ(0, bin.m_status);
    EXPECT_EQ(bin.m_out, usr.m_out);
    EXPECT_NE(std::string::npos, bin.m_out.find(name));
    EXPECT_EQ(owner(db, listed), owner(db, real));
}

}  // namespace
