// The directory walk and its Content elements over real trees, checked
// against md5sum, stat, date and base64.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/testsupport/RunTool.h"
#include "tracker/trklib/tests/SoftwareScanSupport.h"
#include "common/testsupport/WaitLimit.h"

using trktest::ContentT;
using trktest::bytes;
using trktest::u8;

namespace {

// Runs a tool and hands back its output without the line feeds and blanks at the end. A nonzero
// exit status gives a text such as "tool failed: md5sum" instead, so a failing tool shows up in
// the comparison that used it.
std::string tool(const std::vector<std::string>& argv) {
    const testsupport::ToolResultT r = testsupport::runTool(argv);
    std::string out = r.m_out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return r.m_status == 0 ? out : "tool failed: " + argv[0];
}

// md5sum prints the digest first, so 32 characters are kept. The failure text "tool failed:
// md5sum" has 19, which lets a length check tell it from a digest.
std::string md5Of(const std::string& path) { return tool({"md5sum", path}).substr(0, 32); }
std::string sizeOf(const std::string& path) { return tool({"stat", "-c", "%s", path}); }
// date formats the modification time in the zone of the environment it inherits, so the zone must
// be the same here as during the scan it is compared with.
std::string timeOf(const std::string& path) { return tool({"date", "-r", path, "+%Y%m%dT%H%M%S"}); }
// With -w0 the output is one unbroken run, as the embedded value is; by default base64 breaks its
// lines.
std::string base64Of(const std::string& path) { return tool({"base64", "-w0", path}); }

// The same seed gives the same bytes on each run, as the standard fixes the output of mt19937. The
// low eight bits of each draw are kept, so zeros and line feeds occur too.
std::string randomBytes(size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

bool makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    // copy writes no terminator. The zeroed addr supplies it, since the path was found to be
    // shorter than sun_path.
    path.copy(addr.sun_path, path.size());
    // bind makes the entry in the folder, and closing the descriptor does not remove it, so the
    // walk meets a socket with nobody behind it.
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return made;
}

// Another component's document: its root element was not made here.
class ForeignInventoryT : public JexSXTInventoryI {
public:
    JexResultT QueryInterface(const JEXGUID&, void**) override { return 0; }
    // The counts are fixed because the object is a local of the test: a release must not delete
    // it.
    JexLongT AddRef() override { return 1; }
    JexLongT Release() override { return 1; }
    JexResultT GetRootEntity(JexSXTInventoryEntityI** entity) override {
        // Counted so that the test can tell that the root was really asked for, and asked for
        // once, by a whole Track.
        ++m_Asked;
        *entity = &m_Root;
        return 0;
    }
    trktest::ForeignEntityC m_Root;
    int m_Asked = 0;
};

// The outer tracker of a plug-in: acts on each file offered, answers as told.
class OuterTrackerT : public JexSXTTrackerI {
public:
    // Runs while a file is being offered, which is after the walk took its size and before its
    // bytes are read. Tests use it to change the file in that gap; left empty, nothing happens.
    std::function<void(const std::string& path)> m_Act;
    // Copied to the result of each TrackContent; the return value stays 0 whatever the answer.
    TrkResultE m_Answer = TRK_NO_RESULT;
    std::vector<std::string> m_Offered;

    JexResultT QueryInterface(const JEXGUID&, void**) override { return 1; }
    JexLongT AddRef() override { return 1; }
    JexLongT Release() override { return 1; }
    JexResultT Run(JexSXContextI*, int*) override { return 0; }
    JexResultT PostLoadPreferences(JexSXContextI*) override { return 0; }
    JexResultT TrackHardware(JexSXTInventoryI*, JexSXContextI*) override { return 0; }
    JexResultT TrackKeys(JexSXTInventoryI*, JexSXContextI*) override { return 0; }
    JexResultT TrackPackages(JexSXTInventoryI*, JexSXContextI*) override { return 0; }
    JexResultT TrackContents(JexSXTInventoryI*, JexSXContextI*) override { return 0; }
    JexResultT TrackContent(JexSXTInventoryEntityI* entity, JexSXContextI*, TrkResultE* result) override {
        TrkInventoryEntityC* content = TrkInventoryEntityC::FromInterface(entity);
        // Path is an attribute of the Instance, the first child, and not of the offered element,
        // which is checked below to have no attributes yet.
        TrkInventoryEntityC* instance = TrkInventoryEntityC::FromNode(content->getChild(0));
        const std::string path = bytes(instance->m_Attributes.Get(u8("Path")));
        // The element holds only its Instance and Path when offered.
        EXPECT_EQ(1u, content->numChildren());
        EXPECT_EQ(0u, content->m_Attributes.GetSize());
        // Recorded before m_Act runs, so the list holds each offered path in order, also when the
        // action removes or replaces the file.
        m_Offered.push_back(path);
        if (m_Act) m_Act(path);
        *result = m_Answer;
        return 0;
    }
    JexResultT GenerateInventory(JexSXTInventoryI*, char*, JexSXContextI*) override { return 0; }
    JexResultT UploadInventory(char*, JexSXContextI*) override { return 0; }
    JexResultT UploadInventoryCurl(char*, char*) override { return 0; }
    JexResultT SetOuter(JexSXTTrackerI*) override { return 0; }
    JexResultT Register(ComRegistryI*) override { return 0; }
};

class SoftwareScanTest : public trktest::ScanFixtureT {
protected:
    // A tree of every kind of entry; the regular files' paths.
    std::set<std::string> makeTree() {
        // Takes only what file() returns, seven paths in all. The folders, links, FIFO and socket
        // made below stay out, so a scan that lists one of them differs from this set.
        std::set<std::string> files;
        files.insert(file("empty", ""));
        files.insert(file("small.txt", "hello\n"));
        files.insert(file("with blank.dat", "blank name\n"));
        // The name is valid UTF-8 with two letters of two bytes each, C3 BC and C3 AF, unlike the
        // broken names of a later test.
        files.insert(file("\xc3\xbcn\xc3\xaf.dat", "utf-8 name\n"));
        // 3145745 bytes, an odd number, so reading in blocks of any even size ends with a partial
        // block.
        files.insert(file("large.bin", randomBytes(3 * 1024 * 1024 + 17, 7)));
        dir("sub");
        dir("sub/deep");
        // 8192 bytes is the opposite case: blocks of 4096 come out even and nothing is left over
        // at the end.
        files.insert(file("sub/deep/inner.x", randomBytes(8192, 3)));
        // The only file made with execute permission; the default rules pick it out by that in
        // WithoutGenerateMD5AndWithoutRecurse.
        files.insert(file("sub/run", "#!/bin/sh\n", 0755));
        ::symlink((m_Tree + "/small.txt").c_str(), (m_Tree + "/link-to-file").c_str());
        ::symlink((m_Tree + "/sub").c_str(), (m_Tree + "/link-to-dir").c_str());
        ::mkfifo((m_Tree + "/fifo").c_str(), 0644);
        makeSocket(m_Tree + "/sock");
        return files;
    }
};

TEST_F(SoftwareScanTest, EveryRegularFileMatchesTheTools) {
    const std::set<std::string> files = makeTree();
    set("GenerateMD5", "True");
    set("IncludeExtension", "*");
    // A POSIX zone counts westward, so IST-5:30 lies five and a half hours east: 12:00 in UTC is
    // 17:30 there. A time written in UTC by mistake passes the first round and fails the second.
    for (const char* zone : {"UTC", "IST-5:30"}) {
        // Must live to the end of the round, since timeOf runs its tool in the checks below and
        // needs the zone the scan had.
        trktest::TimeZoneT tz(zone);
        const std::map<std::string, ContentT> found = scan();
        EXPECT_EQ(0, m_Result);
        std::set<std::string> paths;
        for (const auto& kv : found) paths.insert(kv.first);
        // Nothing for links, FIFOs or sockets.
        EXPECT_EQ(files, paths) << zone;
        for (const auto& kv : found) {
            const ContentT& c = kv.second;
            EXPECT_EQ(md5Of(c.m_Path), c.m_MD5) << c.m_Path;
            EXPECT_EQ(sizeOf(c.m_Path), c.m_Size) << c.m_Path;
            EXPECT_EQ(timeOf(c.m_Path), c.m_DateTime) << c.m_Path << " " << zone;
            EXPECT_EQ("Path,DateTime,MD5,Size,", c.m_Order);
            // No embedding setting is made in this test, so content must not turn up for any file.
            EXPECT_FALSE(c.m_HasValue);
        }
    }
}

// Writes data to a file at a path as long as wanted: each folder is made
// and entered through its parent's descriptor.
bool writeDeep(const std::string& p_Root, const std::vector<std::string>& p_Folders, const std::string& p_Name,
               const std::string& p_Data) {
    // Holds the folder reached so far. Each later call gets a single name relative to it, so no
    // path handed to the system comes near PATH_MAX.
    int at = ::open(p_Root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& folder : p_Folders) {
        if (at < 0) return false;
        ::mkdirat(at, folder.c_str(), 0755);
        // The result of mkdirat needs no check of its own: if the folder is not there, this open
        // fails, and the negative descriptor is caught at the top of the next round or after the
        // loop.
        const int next = ::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    if (at < 0) return false;
    // O_EXCL refuses a file that already exists, so the content can only be p_Data.
    const int fd = ::openat(at, p_Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ::close(at);
    if (fd < 0) return false;
    // A short write counts as a failure, as the caller compares the digest and size of the whole
    // data.
    const bool written = ::write(fd, p_Data.data(), p_Data.size()) == static_cast<ssize_t>(p_Data.size());
    // close stands first in the condition so that it runs after a failed write too; a write error
    // reported only at the close makes the result false as well.
    return ::close(fd) == 0 && written;
}

// A file's name decides nothing about its digest: a name that is not UTF-8
// (a lone 0xFF, 0xC3 followed by '('), a path longer than PATH_MAX. Each
// file's bytes are told apart by their size; md5sum reads the short names
// itself, a copy at a short name for the long path.
TEST_F(SoftwareScanTest, EveryListedFileGetsItsDigestWhateverItsName) {
    set("GenerateMD5", "True");
    set("IncludeExtension", "*");
    std::map<std::string, std::string> md5BySize;
    // make_pair turns the literals into const char pointers, so the three pairs share one type
    // although the names differ in length, and the braced list can be looped over.
    for (const auto& named : {std::make_pair("\xff.dat", 101), std::make_pair("\xc3\x28.dat", 202),
                              std::make_pair("plain\xe9.bin", 303)}) {
        // One seed serves all three, so the 101 bytes are also the start of the 202 and of the
        // 303; the digests differ through the length alone.
        const std::string path = file(named.first, randomBytes(static_cast<size_t>(named.second), 11));
        md5BySize[std::to_string(named.second)] = md5Of(path);
    }
    // Each name of 240 characters is within the limit of 255 for one name; only the sum of them is
    // too long.
    const std::vector<std::string> folders(17, std::string(240, 'd'));
    const std::string deepData = randomBytes(404, 12);
    ASSERT_TRUE(writeDeep(m_Tree, folders, "deep.bin", deepData));
    // A separate temporary folder, so that the copy is not walked and does not add a fifth file to
    // the count.
    cmntest::TempDirT outside;
    ASSERT_TRUE(cmntest::writeFile(outside.file("deep-copy"), deepData));
    md5BySize["404"] = md5Of(outside.file("deep-copy"));
    // Each folder adds 241 characters with its slash, 4097 for the 17, and "/deep.bin" adds 9.
    // That is 4106 beyond the root, against a PATH_MAX of 4096.
    ASSERT_GT(m_Tree.size() + 17 * 241 + 9, static_cast<size_t>(PATH_MAX));

    const std::map<std::string, ContentT> found = scan();
    EXPECT_EQ(0, m_Result);
    EXPECT_EQ(md5BySize.size(), found.size());
    std::map<std::string, std::string> scanned;  // size -> digest
    for (const auto& kv : found) scanned[kv.second.m_Size] = kv.second.m_MD5;
    for (const auto& kv : md5BySize) {
        // Guards the expected side: an md5sum that failed gives a shorter text and stops the test
        // here, before it is compared with anything.
        ASSERT_EQ(32u, kv.second.size()) << kv.first;
        // A size the scan did not deliver yields an empty string from the map, which cannot equal
        // a digest of 32 characters.
        EXPECT_EQ(kv.second, scanned[kv.first]) << "the file of " << kv.first << " bytes";
    }
}

// A root not made here takes no Content elements; the walk still runs.
TEST_F(SoftwareScanTest, ARootNotMadeHereTakesNoContent) {
    makeTree();
    set("IncludeExtension", "*");
    ForeignInventoryT inventory;
    {
        // Destroyed at the end of the block, so the count checked afterwards covers the provider's
        // whole life, its destructor included.
        TrkUnixTrackSoftwareC software;
        EXPECT_EQ(0, software.Track(&inventory, nullptr, nullptr));
    }
    EXPECT_EQ(1, inventory.m_Asked);
}

TEST_F(SoftwareScanTest, WithoutGenerateMD5AndWithoutRecurse) {
    makeTree();
    set("IncludeExtension", "*");
    set("Recurse", "False");
    const std::map<std::string, ContentT> found = scan();
    std::set<std::string> paths;
    for (const auto& kv : found) {
        paths.insert(kv.first);
        // NO_MD5 stands for a digest that was not asked for. An empty digest means something else,
        // a file whose bytes could not be taken, as the tests on unreadable and swapped files
        // show.
        EXPECT_EQ("NO_MD5", kv.second.m_MD5);
    }
    EXPECT_EQ(0u, paths.count(m_Tree + "/sub/run"));
    EXPECT_EQ(1u, paths.count(m_Tree + "/small.txt"));
    // Executables are tracked by default rules when entered.
    set("Recurse", "True");
    set("IncludeExtension", "none");
    // No name in the tree has the extension "none", so of the seven files only sub/run, with mode
    // 0755, is left.
    const std::map<std::string, ContentT> again = scan();
    EXPECT_EQ(1u, again.size());
    EXPECT_EQ(1u, again.count(m_Tree + "/sub/run"));
}

// The closed folder's name carries a line feed and a log line after it:
// the warning names it with the line feed escaped, and no line of the log
// is the forged one.
TEST_F(SoftwareScanTest, UnreadableFilesAsAnotherUser) {
    // Only root can change to another user, and only a file owned by root with mode 0600 is closed
    // to that user.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to drop to nobody";
    const std::string secret = file("secret.bin", "only root\n", 0600);
    const std::string forged = "[Thu Dec 17 05:00:00 2026 (G, 0)] {1} FAKE LINE";
    // Written to the log as it is, this name would end one line and start another that looks like
    // a genuine entry.
    const std::string closed = "closed\n" + forged;
    dir(closed);
    file(closed + "/hidden.txt", "x");
    ::chmod((m_Tree + "/" + closed).c_str(), 0700);
    set("GenerateMD5", "True");
    set("IncludeExtension", "*");
    set("PackageDatabasePath", m_Dir.file("nobody/packagedb.cdb"));
    const std::string report = m_Dir.file("report");
    // Made by root and then opened to everyone, because the child opens it only after it has given
    // up root. The chmod sets the mode regardless of the umask.
    cmntest::writeFile(report, "");
    ::chmod(report.c_str(), 0666);
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nullptr, nobody);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once setuid has given up root, setgid would be refused. Exit
        // status 2 tells the parent that the change of user failed.
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) _exit(2);
        std::ofstream out(report);
        trktest::LogCaptureT log;
        const std::map<std::string, ContentT> found = scan();
        // Written only on failure, so a bad result appears as an extra line and breaks the
        // comparison in the parent.
        if (m_Result != 0) out << "result " << m_Result << "\n";
        for (const auto& kv : found) {
            out << kv.first << "|" << kv.second.m_MD5 << "|" << kv.second.m_Size << "|"
                << kv.second.m_DateTime << "\n";
        }
        // A set puts the messages in a fixed order, "directory" before "file", whatever order the
        // scan logged them in, and keeps a repeated one only once.
        std::set<std::string> said;
        std::istringstream lines(log.text());
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find("Could not read");
            // Cutting at the message drops the start of the log line, which varies from run to
            // run.
            if (at != std::string::npos) said.insert(line.substr(at));
            // getline splits at each raw line feed, so an unescaped folder name would give a line
            // beginning exactly with the forged text.
            if (line.compare(0, forged.size(), forged) == 0) said.insert("a forged line");
        }
        for (const std::string& line : said) out << line << "\n";
        // Closed before the stream is tested, so that a failed flush counts and gives status 3.
        out.close();
        // _exit skips the exit handlers and the buffers inherited from the parent, so the child
        // neither repeats the parent's output nor runs the rest of the tests.
        _exit(out ? 0 : 3);
    }
    int status = 0;
    // The wait has a limit, so a child that hangs fails the test and does not block it.
    ASSERT_TRUE(testsupport::waitChildUntil(child, status, testsupport::DeadlineC()))
        << testsupport::waitedFor("the forked child");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The unreadable file is reported with an empty digest and its real
    // size and time, and the log names it; the closed folder's files are
    // not reached, and the log says so; both with the system's reason.
    EXPECT_EQ(secret + "||" + sizeOf(secret) + "|" + timeOf(secret) + "\n" +
                  "Could not read directory '" + m_Tree + "/closed\\n" + forged +
                  "', its files are not in the inventory: Permission denied\n"
                  "Could not read file '" + secret +
                  "', it is in the inventory without its digest or content: Permission denied\n",
              cmntest::readFile(report));
}

TEST_F(SoftwareScanTest, AFileSwappedAfterTheWalkIsNeverReadInItsPlace) {
    // Lies outside the scanned tree and is reached only through the link. Under root its mode
    // would not stop a read, so it is the scan that has to refuse.
    const std::string secret = m_Dir.file("root-only");
    cmntest::writeFile(secret, "the secret bytes\n");
    ::chmod(secret.c_str(), 0600);
    set("GenerateMD5", "True");
    set("IncludeExtension", "*");
    set("EmbedFileContentExtension", "*");
    set("EmbedFileContentDirectory", m_Tree);

    // Each action replaces what stands at the path while the file is offered, so the entry opened
    // later is not the one the walk saw.
    struct CaseT {
        const char* m_Name;
        std::function<void(const std::string&)> m_Act;
    } cases[] = {
        {"link", [&](const std::string& p) {
             ::unlink(p.c_str());
             ::symlink(secret.c_str(), p.c_str());
         }},
        {"fifo", [&](const std::string& p) {
             ::unlink(p.c_str());
             ::mkfifo(p.c_str(), 0644);
         }},
        {"other file", [&](const std::string& p) {
             // Written beside the victim and renamed over it: again a regular file at the same
             // path, but a different one, and the path is never missing. Its 17 bytes differ from
             // the 9 of the original.
             cmntest::writeFile(p + ".new", "the secret bytes\n");
             ::rename((p + ".new").c_str(), p.c_str());
         }},
    };
    for (const CaseT& c : cases) {
        const std::string path = file("victim.txt", "ordinary\n");
        // Taken before the scan, because the action changes what stat would report at this path.
        const std::string walkedSize = sizeOf(path);
        OuterTrackerT outer;
        outer.m_Act = c.m_Act;
        const std::map<std::string, ContentT> found = scan(&outer);
        ASSERT_EQ(1u, found.count(path)) << c.m_Name;
        const ContentT& content = found.at(path);
        EXPECT_EQ("", content.m_MD5) << c.m_Name;
        // The element keeps the 9 bytes the walk measured, also where the new file has 17.
        EXPECT_EQ(walkedSize, content.m_Size) << c.m_Name;
        EXPECT_FALSE(content.m_HasValue) << c.m_Name;
        ::unlink(path.c_str());
    }
}

TEST_F(SoftwareScanTest, AFileGrowingBeforeItIsHashedIsDescribedByTheBytesHashed) {
    set("GenerateMD5", "True");
    set("IncludeExtension", "*");
    const std::string path = file("growing.log", "first line\n");
    OuterTrackerT outer;
    // Appending keeps the same file, unlike the swaps of the previous test, so its bytes are still
    // read. The 11 bytes become 100011, and the temporary stream is closed, hence flushed, before
    // the scan goes on.
    outer.m_Act = [](const std::string& p) {
        std::ofstream(p, std::ios::app) << std::string(100000, 'z');
    };
    // The element is copied, since the map it comes from is gone at the end of the statement; at()
    // throws if the path was not found.
    const ContentT content = scan(&outer).at(path);
    EXPECT_EQ(md5Of(path), content.m_MD5);
    // stat runs after the scan and sees the grown file, so the 11 bytes known from the walk would
    // not pass.
    EXPECT_EQ(sizeOf(path), content.m_Size);
    EXPECT_EQ(std::vector<std::string>{path}, outer.m_Offered);
}

TEST_F(SoftwareScanTest, EmbeddingAndTheOuterTrackersAnswer) {
    set("EmbedFileContentDirectory", m_Tree);
    set("EmbedFileContentExtension", "bin;swidtag");
    set("EmbedFileContentMaxSize", "5000");
    set("SwidTagExtension", "swidtag");
    set("IncludeExtension", "none");
    // Exactly the maximum set above, and the next file one byte more: the limit itself is still
    // allowed.
    const std::string limit = file("limit.bin", randomBytes(5000, 1));
    const std::string over = file("over.bin", randomBytes(5001, 2));
    const std::string empty = file("empty.bin", "");
    const std::string swid = file("good.swidtag",
                                  "<?xml version=\"1.0\"?><swid:software_identification_tag "
                                  "xmlns:swid=\"http://standards.iso.org/iso/19770/-2/2008/schema.xsd\"/>");
    const std::string bad = file("bad.swidtag", "<other/>");
    trktest::LogCaptureT log;
    // The outer tracker's TRK_IGNORE does not stop embedding.
    OuterTrackerT outer;
    outer.m_Answer = JexSXTTrackerI::TRK_IGNORE;
    const std::map<std::string, ContentT> found = scan(&outer);
    // All five files are offered, over.bin included, although it ends up without an element.
    EXPECT_EQ(5u, outer.m_Offered.size());
    ASSERT_EQ(1u, found.count(limit));
    EXPECT_EQ(base64Of(limit), found.at(limit).m_Value);
    EXPECT_EQ("NO_MD5", found.at(limit).m_MD5);
    // With IncludeExtension at "none" only embedding could bring this file in, so being too large
    // drops the whole element and not just the content.
    EXPECT_EQ(0u, found.count(over));
    ASSERT_EQ(1u, found.count(empty));
    // An empty file still has a value, of no characters; that differs from having none.
    EXPECT_TRUE(found.at(empty).m_HasValue);
    EXPECT_EQ("", found.at(empty).m_Value);
    // SWID tags are hashed without GenerateMD5 and embedded only with
    // their root element.
    ASSERT_EQ(1u, found.count(swid));
    EXPECT_EQ(md5Of(swid), found.at(swid).m_MD5);
    EXPECT_EQ(base64Of(swid), found.at(swid).m_Value);
    ASSERT_EQ(1u, found.count(bad));
    EXPECT_EQ(md5Of(bad), found.at(bad).m_MD5);
    // A failed header check costs the tag only its content: the element and its digest stay.
    EXPECT_FALSE(found.at(bad).m_HasValue);
    EXPECT_NE(std::string::npos, log.text().find("Ignoring '" + bad + "' as it is an invalid swidtag file"));
    EXPECT_NE(std::string::npos, log.text().find("Ignoring file content '" + over + "' ('5001')"));
}

TEST_F(SoftwareScanTest, AFileGrownPastTheLimitAfterTheDecisionIsNotEmbedded) {
    set("EmbedFileContentDirectory", m_Tree);
    set("EmbedFileContentExtension", "bin");
    set("EmbedFileContentMaxSize", "100");
    set("IncludeExtension", "none");
    const std::string path = file("grows.bin", "x");
    trktest::LogCaptureT log;
    // The size decision takes the walk's length; the file grows before
    // its bytes are read.
    OuterTrackerT outer;
    // Adds 150 bytes to the one byte the walk saw, 151 in all against a limit of 100.
    outer.m_Act = [](const std::string& p) { std::ofstream(p, std::ios::app) << std::string(150, 'y'); };
    const std::map<std::string, ContentT> found = scan(&outer);
    // The element stays without content, unlike over.bin in the previous test, whose size was
    // already too large when the walk met it.
    ASSERT_EQ(1u, found.count(path));
    EXPECT_FALSE(found.at(path).m_HasValue);
    EXPECT_NE(std::string::npos, log.text().find("Ignoring file content '" + path + "' ('151')")) << log.text();
}

TEST_F(SoftwareScanTest, IBMTagFilesGiveFileDescriptionAndVersion) {
    set("IncludeExtension", "swtag;cmptag");
    // The upper-case extension must match the lower-case setting, and the blank and line feed
    // around the name must be stripped.
    const std::string tag = file("product.SWTAG",
                                 "<Tag><ProductName> Brevant Agent\n</ProductName>"
                                 "<ProductVersion>7.1</ProductVersion></Tag>");
    // A component name without a version: half a tag gives no property at all, not even the
    // description.
    const std::string partial = file("part.cmptag", "<Tag><ComponentName>c</ComponentName></Tag>");
    const std::map<std::string, ContentT> found = scan();
    ASSERT_EQ(1u, found.count(tag));
    EXPECT_EQ("Brevant Agent", found.at(tag).m_Properties.at("FileDescription"));
    EXPECT_EQ("7.1", found.at(tag).m_Properties.at("FileVersion"));
    EXPECT_EQ(2u, found.at(tag).m_Properties.size());
    ASSERT_EQ(1u, found.count(partial));
    EXPECT_TRUE(found.at(partial).m_Properties.empty());
}

// Tag files among files of no tag kind, met in the walk's order, each get
// their properties; the others none.
TEST_F(SoftwareScanTest, TagFilesAmongOthers) {
    set("IncludeExtension", "*");
    std::set<std::string> tags;
    // Single digits only, as the check below reads the number from one character of the path.
    // Three files a round make the 24 expected.
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        tags.insert(file("p" + n + ".swtag", "<Tag><ProductName>P" + n +
                                                 "</ProductName><ProductVersion>" + n +
                                                 "</ProductVersion></Tag>"));
        file("x" + n + ".txt", "x");
        file("plain" + n, "x");
    }
    const std::map<std::string, ContentT> found = scan();
    EXPECT_EQ(24u, found.size());
    for (const auto& kv : found) {
        if (tags.count(kv.first) == 0) {
            EXPECT_TRUE(kv.second.m_Properties.empty()) << kv.first;
            continue;
        }
        // ".swtag" has six characters, so the seventh from the end is the digit: "p3.swtag" gives
        // "3", and the properties must be P3 and 3. A tag read for the wrong file would show
        // another number.
        const std::string n = kv.first.substr(kv.first.size() - 7, 1);
        EXPECT_EQ("P" + n, kv.second.m_Properties.at("FileDescription")) << kv.first;
        EXPECT_EQ(n, kv.second.m_Properties.at("FileVersion")) << kv.first;
    }
}

// The rules as a whole scan runs them (the chain, kept lists, the last
// answer for a repeated extension) select what they select one by one.
TEST_F(SoftwareScanTest, TheRulesOfAWholeScan) {
    // The names differ in letter case and in their dots. "noext" and "dot." have an empty
    // extension and so escape an exclusion of "?*", while ".hidden" has the extension "hidden" and
    // "e.tar.gz" only "gz".
    const char* const names[] = {"run.SH", "a.sh",  "b.txt",   "c.TXT", "d.txt",
                                 "noext",  "dot.",  ".hidden", "e.tar.gz"};
    dir("sub");
    for (const char* name : names) file(std::string("sub/") + name, "x");
    // Letter case does not matter in the patterns: "t?t" drops c.TXT as well, and "C.*" drops it
    // by name. Leading dots of an entry are ignored, so "..TXT" selects like "txt".
    struct CaseT {
        std::vector<std::pair<const char*, std::string>> m_Settings;
        const char* m_Expected;  // the base names tracked, in the order of names
    } cases[] = {
        {{{"IncludeExtension", "sh"}}, "run.SH a.sh"},
        {{{"IncludeExtension", "..TXT;gz"}}, "b.txt c.TXT d.txt e.tar.gz"},
        {{{"IncludeExtension", "*"}, {"ExcludeExtension", "t?t"}}, "run.SH a.sh noext dot. .hidden e.tar.gz"},
        {{{"IncludeExtension", "txt"}, {"ExcludeFile", "C.*"}}, "b.txt d.txt"},
        {{{"IncludeExtension", "none"}, {"IncludeFile", "?.txt;*.sh"}}, "run.SH a.sh b.txt c.TXT d.txt"},
        {{{"IncludeExtension", "*"}, {"ExcludeFile", "*"}}, ""},
        // The extension is what follows the last dot of the name.
        {{{"IncludeExtension", "*"}, {"ExcludeExtension", "?*"}}, "noext dot."},
        {{{"IncludeExtension", "HIDDEN;gz"}}, ".hidden e.tar.gz"},
        {{{"IncludeExtension", "*"}, {"ExcludeDirectory", m_Tree}}, ""},
        // Tracked by one extension list, embedded by the other.
        {{{"IncludeExtension", "sh"},
          {"EmbedFileContentDirectory", m_Tree},
          {"EmbedFileContentMaxSize", "100"},
          {"EmbedFileContentExtension", "txt"}},
         "run.SH a.sh b.txt c.TXT d.txt"},
    };
    for (const CaseT& c : cases) {
        trktest::PrefEnvT env;
        // Called by hand after the new environment, as each case needs its own starting settings.
        // It has to leave m_Tree as it is, since the files are made once, before the loop.
        SetUp();
        for (const auto& setting : c.m_Settings) set(setting.first, setting.second);
        const std::map<std::string, ContentT> found = scan();
        std::string tracked;
        for (const char* name : names) {
            // Going through names and not through the result gives the order used in m_Expected,
            // whatever order the walk had.
            if (found.count(m_Tree + "/sub/" + name) == 0) continue;
            tracked += (tracked.empty() ? "" : " ") + std::string(name);
        }
        EXPECT_EQ(c.m_Expected, tracked) << c.m_Settings.back().first << "=" << c.m_Settings.back().second;
    }
}

// A provider derived from the Unix one has its own rules asked.
class OwnRulesT : public TrkUnixTrackSoftwareC {
public:
    // Counts the call and leaves the answer to the base class, so the selection is unchanged and
    // only shows that the override was reached.
    BooleanT FindFile(env_EnvOptsC list, StringC candidate) override {
        ++m_Files;
        return TrkUnixTrackSoftwareC::FindFile(list, candidate);
    }
    BooleanT CompareExtension(StringC candidate, StringC entry) override {
        ++m_Extensions;
        // Says yes for "keep" against whatever entry it is compared with, so .keep files are
        // tracked although no setting names them.
        return bytes(candidate) == "keep" || TrkUnixTrackSoftwareC::CompareExtension(candidate, entry);
    }
    // Overrules the "*" set in the test, so no file may carry content.
    TrkResultE MatchEmbedFileExtension(StringC) override { return JexSXTTrackerI::TRK_IGNORE; }
    int m_Files = 0;
    int m_Extensions = 0;
};

TEST_F(SoftwareScanTest, ADerivedProvidersRulesAreAsked) {
    file("a.keep", "x");
    file("b.keep", "x");
    file("c.sys", "x");
    file("d.other", "x");
    set("EmbedFileContentExtension", "*");
    // Counted and on the heap, so the Release below ends its life; the contents are read out
    // before that.
    TrkInventoryC* inventory = new TrkInventoryC;
    inventory->AddRef();
    OwnRulesT software;
    EXPECT_EQ(0, software.Track(inventory, nullptr, nullptr));
    const std::map<std::string, ContentT> found = trktest::contents(*inventory);
    inventory->Release();
    // a.keep and b.keep come in through the override, c.sys through the rules of the base class.
    EXPECT_EQ(3u, found.size());
    EXPECT_EQ(0u, found.count(m_Tree + "/d.other"));
    for (const auto& kv : found) EXPECT_FALSE(kv.second.m_HasValue) << kv.first;
    // Two file lists per file; every extension compared against each entry.
    EXPECT_EQ(8, software.m_Files);
    EXPECT_GE(software.m_Extensions, 4);
}

}  // namespace
