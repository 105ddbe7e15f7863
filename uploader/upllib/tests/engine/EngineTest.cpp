// The upload engine against real servers on loopback: files of a pattern,
// credential pairs, rules with failover over the configured locations, the
// waiting log files and the names it must not send.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "common/testsupport/servers/DaemonC.h"
#include "common/testsupport/servers/FtpFaultC.h"
#include "common/testsupport/servers/HttpFaultC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/netlib/NetDirC.h"
#include "uploader/upllib/tests/CredentialRecords.h"
#include "uploader/upllib/tests/engine/EngineFixture.h"
#include "uploader/upllib/UplCopyOrder.h"
#include "uploader/upllib/UplRefusedCopy.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

using namespace upltest;
using testsupport::freeLoopbackPort;
using upltest::record;

class EngineTest : public EngineFixture {
protected:
    bool startGood(const std::string& user = "", const std::string& password = "") {
        testsupport::NginxOptionsT o;
        o.user = user;
        o.password = password;
        return m_good.Start(o);
    }
    std::string served(const std::string& path) const { return cmntest::readFile(m_good.Root() + path); }
    // up/NAME.sxi for each (NAME, modification time), holding NAME, made
    // (recorded in the folder's order file) in the order given.
    void writeAged(const std::vector<std::pair<std::string, time_t>>& p_Made) {
        const int folder = ::open(file("up").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (const auto& f : p_Made) {
            write("up/" + f.first + ".sxi", f.first);
            EXPECT_TRUE(UplRecordCopy(folder, f.first + ".sxi", UplCopyKindE::c_Delta, "")) << f.first;
            const struct timespec times[2] = {{f.second, 0}, {f.second, 0}};
            EXPECT_EQ(0, utimensat(AT_FDCWD, file("up/" + f.first + ".sxi").c_str(), times, 0));
        }
        ::close(folder);
    }
    // up/*.sxi to the good server's /up/, with its login, removed once sent.
    void sendUpToGood() {
        set("SourceFile", file("up/*.sxi"));
        set("SourceRemove", "true");
        set("UploadLocation", m_good.Url("/up/"));
        set("UploadUser", "agent");
        set("UploadPassword", "secret");
    }
    bool isServed(const std::string& path) const {
        struct stat st;
        return stat((m_good.Root() + path).c_str(), &st) == 0;
    }
    // The three locations of a failover: a closed port, a server dropping
    // the connection, the good server.
    void threeLocations(const std::string& firstPriority = "10", const std::string& product = "") {
        LocationT closed{"Closed"};
        closed.port = freeLoopbackPort();
        closed.priority = firstPriority;
        LocationT dropping{"Dropping"};
        dropping.port = m_fault.Port();
        dropping.directory = "/drop";
        dropping.priority = "20";
        LocationT good{"Good"};
        good.port = m_good.Port();
        good.priority = "30";
        configure({closed, dropping, good}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n", product);
    }

    testsupport::NginxC m_good;
    testsupport::HttpFaultC m_fault;
};

TEST_F(EngineTest, APatternMatchingNothingConnectsNowhere) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    set("SourceFile", file("up/*.none"));
    set("UploadLocation", m_good.Url("/up/"));
    EXPECT_EQ(0u, upload());
    EXPECT_FALSE(contains(log(), "Connecting to upload location"));
    EXPECT_TRUE(m_good.AccessLog().empty());
}

TEST_F(EngineTest, AMissingSourceFolderIsOnlyAWarning) {
    set("SourceFile", file("missing/*.sxi"));
    set("UploadLocation", "http://127.0.0.1:1/up/");
    EXPECT_EQ(0u, upload());
    EXPECT_TRUE(contains(log(), "is not accessible or does not exist")) << log();
}

TEST_F(EngineTest, CredentialFilesThatCannotBeReadStopBeforeTheNetwork) {
    write("up/a.sxi", "a");
    set("SourceFile", file("up/*.sxi"));
    set("UploadLocation", "http://127.0.0.1:1/up/");
    set("UploadCredFile", file("missing.cred"));
    EXPECT_EQ(c_errUplCredFileOpen, upload());
    write("empty.cred", "");
    chmod(file("empty.cred").c_str(), 0600);
    set("UploadCredFile", file("empty.cred"));
    EXPECT_EQ(c_errUplCredFileEmpty, upload());
    EXPECT_TRUE(contains(log(), "Failed to open upload credentials file"));
    EXPECT_TRUE(contains(log(), "as it is empty"));
    EXPECT_FALSE(contains(log(), "Connecting to upload location"));
}

TEST_F(EngineTest, FilesGoToTheLocationAndAreRemovedWhenAsked) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood("agent", "secret")) << m_good.Log();
    write("up/one.sxi", "first");
    write("up/two.sxi", "second");
    write("up/log~1.sxi", "tilde");
    sendUpToGood();
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("first", served("/up/one.sxi"));
    EXPECT_EQ("second", served("/up/two.sxi"));
    EXPECT_EQ("tilde", served("/up/logx1.sxi"));
    EXPECT_FALSE(exists("up/one.sxi"));
    EXPECT_FALSE(exists("up/logx1.sxi"));
    EXPECT_FALSE(exists("up/log~1.sxi"));
    EXPECT_EQ(3u, count(log(), "removed from upload directory"));
    EXPECT_FALSE(contains(log(), "secret")) << "no password in the log";
    // The engine's changes are gone with its pushed context.
    EXPECT_EQ("", get("NetworkSpeed"));
}

// A copy an earlier upload delivered but could not remove carries a mark
// beside it: it is not sent again, and goes with its mark. A mark that
// names another file (a copy that took the name since) holds nothing back.
TEST_F(EngineTest, ACopyMarkedAsSentGoesWithoutBeingSentAgain) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood("agent", "secret")) << m_good.Log();
    write("up/sent.sxi", "delivered before");
    write("up/later.sxi", "taken the name since");
    for (const char* name : {"sent.sxi", "later.sxi"}) {
        const int folder = open(file("up").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        ASSERT_EQ(0, fstatat(folder, name, &st, 0));
        // The second's mark was made for a copy of another size.
        if (std::string(name) == "later.sxi") st.st_size += 1;
        EXPECT_TRUE(UplNoteDelivered(folder, name, st));
        close(folder);
    }
    sendUpToGood();
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ(0u, count(log(), "Uploading file 'sent.sxi'")) << log();
    EXPECT_TRUE(contains(log(), "File 'sent.sxi' reached the server in an earlier upload: it is removed")) << log();
    EXPECT_EQ("taken the name since", served("/up/later.sxi"));
    for (const char* gone : {"up/sent.sxi", "up/sent.sxi.sent", "up/later.sxi", "up/later.sxi.sent"}) {
        EXPECT_FALSE(exists(gone)) << gone;
    }
}

// A relative SourceFile names a folder below the working folder: its files
// are sent from there, not those of the working folder itself.
TEST_F(EngineTest, ARelativeSourceFileIsListedInTheFolderItNames) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    write("up/one.sxi", "first");
    write("here.sxi", "not this one");
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    ASSERT_EQ(0, chdir(m_dir.path().c_str()));
    set("SourceFile", "up/*.sxi");
    set("SourceRemove", "true");
    set("UploadLocation", m_good.Url("/up/"));
    const ErrorT result = upload();
    char after[4096];
    const bool back = getcwd(after, sizeof after) != nullptr && std::string(after) == m_dir.path();
    ASSERT_EQ(0, chdir(saved));
    EXPECT_EQ(0u, result) << log();
    EXPECT_TRUE(back) << "the working folder is put back";
    EXPECT_EQ("first", served("/up/one.sxi"));
    EXPECT_FALSE(exists("up/one.sxi"));
    EXPECT_TRUE(exists("here.sxi"));
}

TEST_F(EngineTest, ATildeNameIsNotRenamedOverAnExistingFile) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    write("up/log~1.sxi", "tilde");
    write("up/logx1.sxi", "existing");
    set("SourceFile", file("up/*.sxi"));
    set("SourceRemove", "false");
    set("UploadLocation", m_good.Url("/up/"));
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("existing", served("/up/logx1.sxi"));
    EXPECT_EQ("tilde", cmntest::readFile(file("up/log~1.sxi"))) << "kept, not sent";
    EXPECT_TRUE(contains(log(), "without replacing a file")) << log();
}

// The paths put on the server, in the order of its access log, once there
// are p_AtLeast of them (or after 5 s).
std::vector<std::string> putPaths(const testsupport::NginxC& p_Web, size_t p_AtLeast) {
    std::vector<std::string> paths;
    for (size_t lines = 0; paths.size() < p_AtLeast;) {
        const std::vector<std::string> log = p_Web.AccessLog(lines + 1);
        if (log.size() <= lines) break;
        paths.clear();
        for (const std::string& line : log) {
            const size_t put = line.find(" PUT ");
            if (put != std::string::npos) paths.push_back(line.substr(put + 5, line.find(' ', put + 5) - put - 5));
        }
        lines = log.size();
    }
    return paths;
}

// Waiting files go in the order they were made, whatever the folder's
// listing order and whatever their time stamps say: stamps that run the
// other way (a clock stepped back between the runs), and stamps that a
// restore made all one.
TEST_F(EngineTest, WaitingFilesAreSentInTheOrderTheyWereMade) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    const struct {
        const char* m_name;
        std::vector<std::pair<std::string, time_t>> m_made;
    } cases[] = {
        {"stamps backwards", {{"d", 5000}, {"b", 4000}, {"e", 3000}, {"a", 2000}, {"c", 1000}}},
        {"stamps all one", {{"d", 1000}, {"b", 1000}, {"e", 1000}, {"a", 1000}, {"c", 1000}}},
        {"stamps forwards", {{"d", 1000}, {"b", 2000}, {"e", 3000}, {"a", 4000}, {"c", 5000}}},
    };
    // The newest p_Count paths put.
    size_t total = 0;
    auto lastPut = [&](size_t p_Count) {
        total += p_Count;
        const std::vector<std::string> all = putPaths(m_good, total);
        return all.size() < p_Count ? all : std::vector<std::string>(all.end() - p_Count, all.end());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        writeAged(c.m_made);
        set("SourceFile", file("up/*.sxi"));
        set("SourceRemove", "true");
        set("UploadLocation", m_good.Url("/up/"));
        EXPECT_EQ(0u, upload()) << log();
        EXPECT_EQ((std::vector<std::string>{"/up/d.sxi", "/up/b.sxi", "/up/e.sxi", "/up/a.sxi", "/up/c.sxi"}),
                  lastPut(c.m_made.size()))
            << log();
    }
    // Files the order file does not know go first, by name.
    write("up/y.sxi", "y");
    write("up/x.sxi", "x");
    writeAged({{"b", 1000}});
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ((std::vector<std::string>{"/up/x.sxi", "/up/y.sxi", "/up/b.sxi"}), lastPut(3)) << log();
}

// A PUT the server will refuse again for that name (501) refuses that file
// for good: it stays, marked with the server's words, and the files made
// after it wait behind it (each may be a delta made against it); the upload
// fails. One answered 507 may pass: it stays unmarked, and the upload ends
// there. A full inventory after a refused file supersedes what it passes:
// those go once the full one was delivered.
TEST_F(EngineTest, AFileTheServerRefusesForGoodHoldsBackWhatFollowsItUpToAFull) {
    ASSERT_TRUE(m_fault.Start()) << m_fault.Log();
    set("SourceFile", file("up/*.sxi"));
    set("SourceRemove", "true");
    set("UploadLocation", m_fault.Url("/refuse/up/"));
    writeAged({{"a", 1000}, {"refuse-501-b", 2000}, {"c", 3000}});
    EXPECT_EQ(c_errUplOwnCopyRefused, upload()) << log();
    EXPECT_FALSE(exists("up/a.sxi"));
    EXPECT_TRUE(exists("up/refuse-501-b.sxi"));
    EXPECT_TRUE(exists("up/c.sxi")) << "waits behind the refused one";
    const std::string words = "HTTP error 501: 'HTTP/1.1 501 Not Implemented' from " +
                              m_fault.Url("/refuse/up/refuse-501-b.sxi");
    EXPECT_EQ(words + "\n", cmntest::readFile(file("up/refuse-501-b.sxi.refused")));
    EXPECT_TRUE(contains(log(), "ERROR: The server refused file 'refuse-501-b.sxi' for good: " + words +
                                    "; it stays where it is, and the copies made after it wait behind it"))
        << log();
    EXPECT_TRUE(contains(log(), "File 'c.sxi' waits: 'refuse-501-b.sxi', which it was made after, has not "
                                "reached the server"))
        << log();
    EXPECT_FALSE(contains(log(), "Network error?")) << log();
    // Tried again in front, it holds back what follows it again.
    EXPECT_EQ(c_errUplOwnCopyRefused, upload()) << log();
    EXPECT_TRUE(exists("up/refuse-501-b.sxi.refused"));
    EXPECT_TRUE(exists("up/c.sxi"));
    EXPECT_EQ(2u, count(log(), "Uploading file 'refuse-501-b.sxi'")) << log();
    // A pattern that takes every name sends the mark in no file's place.
    set("SourceFile", file("up/*"));
    EXPECT_EQ(c_errUplOwnCopyRefused, upload()) << log();
    EXPECT_EQ(0u, count(log(), "Uploading file 'refuse-501-b.sxi.refused'")) << log();
    // A full inventory after them supersedes both.
    set("SourceFile", file("up/*.sxi"));
    writeAged({{"full", 4000}});
    set("SourceSupersedes", file("up/full.sxi"));
    EXPECT_EQ(0u, upload()) << log();
    for (const char* gone : {"up/refuse-501-b.sxi", "up/refuse-501-b.sxi.refused", "up/c.sxi", "up/full.sxi"}) {
        EXPECT_FALSE(exists(gone)) << gone;
    }
    EXPECT_TRUE(contains(log(), "File 'c.sxi' is removed: the full inventory 'full.sxi' after it, which the "
                                "server took, supersedes it"))
        << log();
    EXPECT_EQ(0u, count(log(), "Uploading file 'c.sxi'")) << log();
    set("SourceSupersedes", "");

    // Alone, a refused file is the upload's failure, and says why.
    writeAged({{"refuse-501-z", 4500}});
    EXPECT_EQ(c_errDirFileRefused, upload()) << log();
    EXPECT_EQ("HTTP error 501: 'HTTP/1.1 501 Not Implemented' from " + m_fault.Url("/refuse/up/refuse-501-z.sxi"),
              UplUploaderC::LastFailureCause());
    ASSERT_EQ(0, unlink(file("up/refuse-501-z.sxi").c_str()));
    ASSERT_EQ(0, unlink(file("up/refuse-501-z.sxi.refused").c_str()));
    // 507: passing; nothing after it goes, nothing is marked.
    writeAged({{"refuse-d", 5000}, {"e", 6000}});
    const ErrorT passing = upload();
    EXPECT_NE(0u, passing) << log();
    EXPECT_NE(c_errDirFileRefused, passing) << log();
    EXPECT_NE(c_errUplOwnCopyRefused, passing) << log();
    EXPECT_FALSE(exists("up/refuse-d.sxi.refused"));
    EXPECT_TRUE(exists("up/refuse-d.sxi"));
    EXPECT_TRUE(exists("up/e.sxi"));
    EXPECT_TRUE(contains(log(), "The server did not take /refuse/up/refuse-d.sxi for now: 'HTTP/1.1 507 Insufficient "
                                "Storage'; it is sent again with the copies after it"))
        << log();
}

// A failure that is not the one file's refusal gives the location up at
// its first file: the folder (the HTTP server closes without an answer to
// PROPFIND and MKCOL), the data connection (the FTP server closes it unread).
// No file after the first is tried, every file stays, and none is marked.
TEST_F(EngineTest, AFailureNotTheFilesRefusalGivesTheLocationUpAtOnce) {
    for (const bool web : {true, false}) {
        SCOPED_TRACE(web ? "HTTP folder" : "FTP transfer");
        testsupport::HttpFaultC http;
        testsupport::FtpFaultC ftp;
        if (web) {
            ASSERT_TRUE(http.Start()) << http.Log();
        } else {
            ASSERT_TRUE(ftp.Start("stor-unread")) << ftp.Log();
        }
        writeAged({{"a", 1000}, {"b", 2000}, {"c", 3000}});
        set("SourceFile", file("up/*.sxi"));
        set("SourceRemove", "true");
        set("UploadLocation", web ? http.Url("/drop/up/") : ftp.Url("/in/"));
        const ErrorT failed = upload();
        EXPECT_NE(0u, failed) << log();
        EXPECT_NE(c_errDirFileRefused, failed) << log();
        for (const char* name : {"up/a.sxi", "up/b.sxi", "up/c.sxi"}) EXPECT_TRUE(exists(name)) << name;
        for (const char* name : {"up/a.sxi.refused", "up/b.sxi.refused", "up/c.sxi.refused"}) {
            EXPECT_FALSE(exists(name)) << name;
        }
        std::string asked;
        if (web) {
            for (const std::string& line : http.AccessLog()) asked += line + "\n";
        } else {
            asked = ftp.Commands();
            EXPECT_TRUE(std::regex_search(asked, std::regex("STOR in/\\.a\\.sxi\\.[0-9a-f]{16}\\.part\n"))) << asked;
        }
        EXPECT_FALSE(contains(asked, "b.sxi")) << asked;
        EXPECT_FALSE(contains(asked, "c.sxi")) << asked;
        EXPECT_FALSE(contains(log(), "for good")) << log();
    }
}

TEST_F(EngineTest, TheSecondCredentialPairIsTheRightOne) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood("agent", "secret")) << m_good.Log();
    write("up/a.sxi", "a");
    set("SourceFile", file("up/a.sxi"));
    set("UploadLocation", m_good.Url("/up/"));
    set("MaxUploadDelay", "1");
    write("pairs.cred", record("agent", "wrong", c_sDefaultCredFileKey) +
                            record("agent", "secret", c_sDefaultCredFileKey));
    chmod(file("pairs.cred").c_str(), 0600);
    set("UploadCredFile", file("pairs.cred"));
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("a", served("/up/a.sxi"));
    EXPECT_TRUE(contains(log(), "Try username/password 1 of 2")) << log();
    EXPECT_TRUE(contains(log(), "Try username/password 2 of 2")) << log();
    EXPECT_EQ(2u, count(log(), "before beginning upload (random delay)"));
    EXPECT_FALSE(contains(log(), "secret"));
}

TEST_F(EngineTest, ARuleFailsOverToTheThirdLocation) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    ASSERT_TRUE(m_fault.Start()) << m_fault.Log();
    threeLocations();
    write("up/Inventories/inv.sxi", "inventory");
    write("up/Inventories/inv.sxi.gz", "compressed");
    set("UploadRule", "Inventory");
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("inventory", served("/up/Inventories/inv.sxi"));
    EXPECT_EQ("compressed", served("/up/Inventories/inv.sxi.gz"));
    EXPECT_FALSE(exists("up/Inventories/inv.sxi"));
    EXPECT_FALSE(exists("up/Inventories/inv.sxi.gz"));
    const std::string text = log();
    const size_t closed = text.find("Connecting to upload location 'http://127.0.0.1:");
    const size_t dropping = text.find("/drop/Inventories'");
    const size_t good = text.find("Connecting to upload location '" + m_good.Url("/up/Inventories'"));
    ASSERT_NE(std::string::npos, closed) << text;
    ASSERT_NE(std::string::npos, dropping) << text;
    ASSERT_NE(std::string::npos, good) << text;
    EXPECT_LT(closed, dropping);
    EXPECT_LT(dropping, good);
    EXPECT_EQ(2u, count(text, "Upload successful")) << "the plain and the .gz pass";

    // A later upload of the process starts with the location that worked.
    write("up/Inventories/next.sxi", "next");
    const size_t before = count(log(), "Connecting to upload location");
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ(before + 1, count(log(), "Connecting to upload location"));
    EXPECT_EQ("next", served("/up/Inventories/next.sxi"));
}

// A priority that is no number is named and takes the default, 50: the
// closed port's location comes after the other two, which deliver.
TEST_F(EngineTest, ALocationWhosePriorityIsNoNumberTakesTheDefault) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    ASSERT_TRUE(m_fault.Start()) << m_fault.Log();
    threeLocations("high");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    EXPECT_EQ(0u, upload()) << log();
    const std::string text = log();
    EXPECT_EQ(2u, count(text, "Connecting to upload location")) << text;
    EXPECT_EQ(1u, count(text, "WARNING: Upload location 'Closed': setting 'Priority' is 'high', which is not a "
                              "number: 50 is taken"))
        << text;
    EXPECT_EQ("inventory", served("/up/Inventories/inv.sxi"));
}

TEST_F(EngineTest, ADistributionServerTriesOnlyTheFirstLocation) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    ASSERT_TRUE(m_fault.Start()) << m_fault.Log();
    threeLocations("10", "CVDPInstallDir=/opt/distribution\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    EXPECT_EQ(c_errUplAllServersFailed, upload()) << log();
    EXPECT_EQ(1u, count(log(), "Connecting to upload location")) << log();
    EXPECT_TRUE(contains(log(), "Ignoring failover locations")) << log();
    EXPECT_TRUE(exists("up/Inventories/inv.sxi"));
}

TEST_F(EngineTest, EveryLocationFailingKeepsTheFiles) {
    ASSERT_TRUE(m_fault.Start()) << m_fault.Log();
    LocationT closed{"Closed"};
    closed.port = freeLoopbackPort();
    closed.priority = "1";
    LocationT dropping{"Dropping"};
    dropping.port = m_fault.Port();
    dropping.directory = "/dropbody";
    dropping.priority = "2";
    configure({closed, dropping}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    EXPECT_EQ(c_errUplAllServersFailed, upload()) << log();
    EXPECT_TRUE(exists("up/Inventories/inv.sxi"));
    EXPECT_TRUE(contains(log(), "has failed to upload a file to all configured upload servers")) << log();
    EXPECT_TRUE(contains(log(), "ERROR: ")) << log();
}

TEST_F(EngineTest, NoConfiguredLocation) {
    configure({}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    EXPECT_EQ(c_errUplNoServers, upload()) << log();
    EXPECT_TRUE(contains(log(), "No upload servers are configured"));
}

TEST_F(EngineTest, RulesThatNameNothingSendNothing) {
    configure({}, "Up=$(ServerLocation)/../x.sxi\nNul=x\n");
    write("up/a.sxi", "a");
    struct CaseT {
        const char* rule;
        const char* value;
    } cases[] = {{"Up", ""}, {"Missing", ""}, {"Given", "$(ServerLocation)/a/../../x.sxi"}};
    for (const CaseT& c : cases) {
        set("UploadRule", c.rule);
        set("UploadRuleValue", c.value);
        EXPECT_EQ(c_errUplBadRule, upload()) << c.rule;
        EXPECT_TRUE(contains(log(), std::string("ERROR: Rule '") + c.rule + "' is invalid")) << c.rule;
    }
    EXPECT_TRUE(exists("up/a.sxi"));
    EXPECT_FALSE(contains(log(), "Will attempt to upload"));
}

// A stored text that does not decrypt is a plain password, sent as it
// stands: a wrong one is refused by the server and the next location is
// tried, a right one delivers. The log names the locations, never the texts.
TEST_F(EngineTest, AStoredTextThatDoesNotDecryptIsSentAsAPlainPassword) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood("agent", "secret")) << m_good.Log();
    // A location of the good server asking user agent.
    const auto agentAt = [this](const char* name, const char* folder, const char* priority,
                                const char* password) {
        LocationT location{name};
        location.port = m_good.Port();
        location.directory = folder;
        location.priority = priority;
        location.user = "agent";
        location.password = password;
        return location;
    };
    const LocationT wrong = agentAt("Wrong", "/wrong", "1", "!A2bm90IGEgY2lwaGVydGV4dA==");
    const LocationT plain = agentAt("Plain", "/plain", "2", "secret");
    configure({wrong, plain}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("inventory", served("/plain/Inventories/inv.sxi"));
    EXPECT_FALSE(isServed("/wrong/Inventories/inv.sxi"));
    EXPECT_TRUE(contains(log(), "Failed to decrypt upload password 'Wrong'")) << log();
    EXPECT_TRUE(contains(log(), "Failed to decrypt upload password 'Plain'")) << log();
    EXPECT_FALSE(contains(log(), "bm90IGEgY2lwaGVydGV4dA")) << "the stored text is not logged";
    EXPECT_FALSE(contains(log(), "secret")) << "no password in the log";
    EXPECT_FALSE(contains(log(), "Decryption operation failed")) << "a plain password is no failure: " << log();
    bool refused = false;
    for (const std::string& line : m_good.AccessLog()) refused |= contains(line, "/wrong") && contains(line, " 401 ");
    EXPECT_TRUE(refused) << "the wrong text reached the server as a password";
}

// UploadPassword of the configuration serves the locations that store no
// password or a plain one; an empty stored password does not wipe it.
class ConfiguredPasswordTest : public EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConfiguredPasswordTest, ServesALocationWithoutAnEncryptedPassword) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood("agent", "secret")) << m_good.Log();
    LocationT location{"Location"};
    location.port = m_good.Port();
    location.priority = "1";
    location.password = GetParam();
    configure({location}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    set("UploadUser", "agent");
    set("UploadPassword", "secret");
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("inventory", served("/up/Inventories/inv.sxi"));
}

INSTANTIATE_TEST_SUITE_P(StoredPasswords, ConfiguredPasswordTest, ::testing::Values("", "wrong"));

TEST_F(EngineTest, ExplicitLocationsReplaceTheConfiguredOnes) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    LocationT configured{"Configured"};
    configured.port = m_good.Port();
    configured.directory = "/configured";
    configured.priority = "1";
    configure({configured}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    const std::string closed = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/first";
    set("UploadLocation", closed + " ; " + m_good.Url("/second"));
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("inventory", served("/second/Inventories/inv.sxi"));
    EXPECT_FALSE(isServed("/configured"));
    EXPECT_EQ(2u, count(log(), "Connecting to upload location")) << log();
}

// The user name written in an explicit upload location's URL (what a rule
// sends with when UploadUser is not set) is taken as curl takes it: percent
// escapes decoded, so that an '@' can be part of it.
TEST_F(EngineTest, AUserNameInTheLocationURLIsPercentDecoded) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood("a@b.example", "secret")) << m_good.Log();
    configure({}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    write("up/Inventories/inv.sxi", "decoded");
    set("UploadRule", "Inventory");
    set("UploadPassword", "secret");
    std::string location = m_good.Url("/enc");
    location.insert(7, "a%40b.example@");
    set("UploadLocation", location);
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("decoded", served("/enc/Inventories/inv.sxi"));
    EXPECT_TRUE(contains(log(), "Upload username is 'a@b.example'")) << log();
}

TEST_F(EngineTest, WaitingLogFilesOfTheRulesKind) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood()) << m_good.Log();
    LocationT good{"Good"};
    good.port = m_good.Port();
    good.priority = "1";
    configure({good}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    mkdir(file("t").c_str(), 0700);
    write("t/a.sxi", "log a");
    write("t/b.log", "log b");
    write("t/target.sxi", "not mine to send");
    ASSERT_EQ(0, symlink(file("t/target.sxi").c_str(), file("t/link.sxi").c_str()));
    const std::string list =
        file("t/a.sxi") + "|" + file("t/b.log") + "|" + file("t/gone.sxi") + "|" + file("t/link.sxi");
    set("TempLogFiles", list);
    set("UploadRule", "Inventory");
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("log a", served("/up/Inventories/a.sxi"));
    EXPECT_FALSE(exists("t/a.sxi"));
    EXPECT_TRUE(exists("t/b.log"));
    EXPECT_TRUE(exists("t/link.sxi"));
    EXPECT_TRUE(exists("t/target.sxi"));
    EXPECT_FALSE(isServed("/up/Inventories/link.sxi"));
    const std::string kept = file("t/b.log") + "|" + file("t/link.sxi");
    EXPECT_EQ(kept, get("TempLogFiles")) << "propagated out of the pushed context";
    EXPECT_TRUE(contains(cmntest::readFile(file("HKEY_CURRENT_USER.ini")), kept))
        << cmntest::readFile(file("HKEY_CURRENT_USER.ini"));
}

}  // namespace

namespace {

// A failed location's summary names what ended it, not the step that came
// first, and the upload leaves that cause for its caller's failure text.
TEST_F(EngineTest, AFailedLocationsSummaryNamesItsCause) {
    DAEMON_REQUIRED("nginx");
    ASSERT_TRUE(startGood("agent", "secret")) << m_good.Log();
    const std::string closed = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/up/";
    const struct {
        std::string location;
        std::string cause;
    } cases[] = {
        {closed, "Connection refused"},
        {m_good.Url("/up/"), "'HTTP/1.1 401 Unauthorized' from " + m_good.Url("/up/")},
    };
    for (const auto& c : cases) {
        getErrBuf(2)->reset();
        write("up/a.sxi", "a");
        set("SourceFile", file("up/a.sxi"));
        set("UploadLocation", c.location);
        set("UploadUser", "agent");
        set("UploadPassword", "wrong");
        const size_t before = log().size();
        EXPECT_NE(0u, upload()) << c.location;
        const std::string text = log().substr(before);
        EXPECT_TRUE(contains(text, "ERROR: Upload to '" + c.location + "' failed: ")) << text;
        EXPECT_TRUE(contains(text, c.cause)) << text;
        EXPECT_FALSE(contains(text, "Remote directory is invalid")) << text;
        ErrBufI* left = getErrBuf(2);
        ASSERT_EQ(1u, left->count()) << c.location;
        EXPECT_EQ(0xE0E80045u, left->get(0)->error());
        const std::string shown = str(left->get(0)->message());
        EXPECT_EQ(0u, shown.find("The last upload location tried failed: ")) << shown;
        EXPECT_TRUE(contains(shown, c.cause)) << shown;
        EXPECT_FALSE(contains(text, "wrong"));
    }
}

// The agent connects over IPv4 only: a location on an IPv6 address, given
// as the URL's host or as a location's Host, fails with words that say so
// and name the location.
TEST_F(EngineTest, AnIPv6LocationSaysIPv6IsNotSupported) {
    const int port = freeLoopbackPort();
    LocationT v6{"Six"};
    v6.host = "::1";
    v6.port = port;
    v6.priority = "1";
    configure({v6}, "Inventory=$(ServerLocation)/Inventories/x.sxi\n");
    const std::string words = "IPv6 is not supported, use an IPv4 address or name";
    write("up/Inventories/inv.sxi", "inventory");
    set("UploadRule", "Inventory");
    size_t before = log().size();
    EXPECT_NE(0u, upload());
    std::string text = log().substr(before);
    EXPECT_TRUE(contains(text, words)) << text;
    EXPECT_TRUE(contains(text, "ERROR: Upload to 'http://")) << text;
    EXPECT_FALSE(contains(text, "could not be resolved")) << text;

    set("UploadRule", "");
    for (const std::string& location : {"http://[::1]:" + std::to_string(port) + "/up/",
                                        "ftp://[::1]:" + std::to_string(port) + "/up/"}) {
        getErrBuf(2)->reset();
        write("up/a.sxi", "a");
        set("SourceFile", file("up/a.sxi"));
        set("UploadLocation", location);
        before = log().size();
        EXPECT_NE(0u, upload()) << location;
        text = log().substr(before);
        EXPECT_TRUE(contains(text, "ERROR: Upload to '" + location + "' failed: ")) << text;
        EXPECT_TRUE(contains(text, words)) << text;
        EXPECT_FALSE(contains(text, "could not be resolved")) << text;
    }
}

}  // namespace
