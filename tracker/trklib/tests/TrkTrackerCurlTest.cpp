// The curl upload with the real curl against a small PUT server on
// 127.0.0.1 that checks Basic credentials and records each request:
// the body, the raw path, the pairs of the credentials file (made with
// openssl) tried in turn, refusals and failures, and a wrapper command that
// records its arguments.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error/api/ResultCodes.h"
#include "common/testsupport/AsNobody.h"
#include "common/testsupport/servers/PyServerC.h"
#include "seclib/sec_Defaults.h"
#include "seclib/tests/SecTestSupport.h"
#include "tracker/trklib/TrkCurlCommand.h"
#include "tracker/trklib/tests/TrkRunFixture.h"

using trktest::u8;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// PUT answers 201 when the Authorization header is one of the accepted
// ones (all are when none is given), 401 otherwise; a path holding
// "/fail500/" answers 500. Each request is appended to requests.log as
// "<method> <raw path> <Authorization>" and its body saved as body<n>.
class PutServerC : public testsupport::PyServerC {
public:
    bool Start(const std::vector<std::string>& accepted) { return StartScript(c_script, accepted); }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        std::string text = cmntest::readFile(m_dir + "/requests.log");
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return out;
    }
    std::string Body(int n) const { return cmntest::readFile(m_dir + "/body" + std::to_string(n)); }

private:
    static constexpr const char* c_script = R"PY(
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

port, folder, accepted = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
count = [0]

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_PUT(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        auth = self.headers.get("Authorization", "-")
        with open(folder + "/requests.log", "a") as f:
            f.write("%s %s %s\n" % (self.command, self.path, auth))
        with open(folder + "/body%d" % count[0], "wb") as f:
            f.write(body)
        count[0] += 1
        if "/fail500/" in self.path:
            status = 500
        elif accepted and auth not in ["Basic " + a for a in accepted]:
            status = 401
        else:
            status = 201
        self.send_response(status)
        if status == 401:
            self.send_header("WWW-Authenticate", 'Basic realm="up"')
        self.send_header("Content-Length", "0")
        self.end_headers()

HTTPServer(("127.0.0.1", port), Handler).serve_forever()
)PY";
};

std::string base64(const std::string& text) {
    return testsupport::runTool({"base64", "-w0"}, text).m_out;
}

// One 64-byte credentials block: text zero-filled, AES-256-CBC under the
// key text (its first 32 bytes, zero-filled) from the file's IV.
std::string block(const std::string& text, const std::string& keyText) {
    std::string key = keyText.substr(0, 32);
    key.resize(32, '\0');
    uint8_t iv[16];
    sec_CredFileIv(iv);
    std::string plain = text;
    plain.resize(64, '\0');
    const testsupport::ToolResultT r = testsupport::runTool(
        {"openssl", "enc", "-aes-256-cbc", "-nopad", "-K", sectest::hex(key), "-iv",
         sectest::hex(std::string(reinterpret_cast<char*>(iv), 16))},
        plain);
    return r.m_out;
}

class CurlTest : public trktest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        m_Tracker = new trktest::PackagesTrackerC();
        m_Tracker->AddRef();
        m_File = m_Dir.file("Inventory (3).sxi.gz");
        ASSERT_TRUE(cmntest::writeFile(m_File, std::string("gz\0body\x01\xff", 10)));
    }
    void TearDown() override {
        m_Tracker->Release();
        RunFixture::TearDown();
    }
    JexResultT upload() {
        std::string path = m_File;
        std::string name = std::filesystem::path(m_File).filename().string();
        return m_Tracker->UploadInventoryCurl(&path[0], &name[0]);
    }
    // A credentials file of the pairs (user, password) under the default key.
    std::string credentials(const std::vector<std::pair<std::string, std::string>>& pairs,
                            size_t extra = 0) {
        std::string bytes;
        for (const auto& p : pairs) bytes += block(p.first, c_sDefaultCredFileKey) + block(p.second, c_sDefaultCredFileKey);
        bytes += std::string(extra, 'x');
        const std::string path = m_Dir.file("creds.bin");
        EXPECT_TRUE(cmntest::writeFile(path, bytes));
        ::chmod(path.c_str(), 0600);
        return path;
    }
    trktest::PackagesTrackerC* m_Tracker = nullptr;
    std::string m_File;
    PutServerC m_Server;
};

TEST_F(CurlTest, TheFileArrivesWholeUnderItsEncodedName) {
    ASSERT_TRUE(m_Server.Start({base64("alice:s3cr\"t\\x")})) << m_Server.Log();
    set("UploadLocation", m_Server.Url("/"));
    set("UploadUser", "alice");
    set("UploadPassword", "s3cr\"t\\x");
    EXPECT_EQ(0, upload());
    const std::vector<std::string> requests = m_Server.Requests();
    ASSERT_EQ(1U, requests.size());
    EXPECT_EQ("PUT /inventories/Inventory%20%283%29.sxi.gz Basic " + base64("alice:s3cr\"t\\x"),
              requests[0]);
    EXPECT_EQ(cmntest::readFile(m_File), m_Server.Body(0));
    const std::string logged = log();
    EXPECT_TRUE(contains(logged, "Uploading by curl..."));
    EXPECT_TRUE(contains(logged, "inventories/Inventory%20%283%29.sxi.gz"));
    EXPECT_FALSE(contains(logged, "s3cr"));
}

// The password reaches the server as configured, as the upload library
// sends it: "$(HOME)" in it is text, not root's home folder.
TEST_F(CurlTest, ThePasswordGoesOutAsWritten) {
    ASSERT_TRUE(m_Server.Start({base64("alice:Pw$(HOME)x")})) << m_Server.Log();
    set("UploadLocation", m_Server.Url("/"));
    set("UploadUser", "alice");
    set("UploadPassword", "Pw$(HOME)x");
    EXPECT_EQ(0, upload()) << log();
    const std::vector<std::string> requests = m_Server.Requests();
    ASSERT_EQ(1U, requests.size());
    EXPECT_TRUE(contains(requests[0], "Basic " + base64("alice:Pw$(HOME)x"))) << requests[0];
}

TEST_F(CurlTest, ThePairsOfTheCredentialsFileAreTriedInTurn) {
    ASSERT_TRUE(m_Server.Start({base64("second:two")})) << m_Server.Log();
    set("UploadLocation", m_Server.Url("/"));
    set("UploadCredFile", credentials({{"first", "one"}, {"second", "two"}, {"third", "three"}}));
    EXPECT_EQ(0, upload());
    const std::vector<std::string> requests = m_Server.Requests();
    ASSERT_EQ(2U, requests.size());
    EXPECT_TRUE(contains(requests[0], base64("first:one")));
    EXPECT_TRUE(contains(requests[1], base64("second:two")));
    const std::string logged = log();
    EXPECT_TRUE(contains(logged, "Try username/password 1 of 3 from the upload credentials file"));
    EXPECT_TRUE(contains(logged, "Try username/password 2 of 3 from the upload credentials file"));
    EXPECT_FALSE(contains(logged, "3 of 3"));
    EXPECT_TRUE(contains(logged, "ERROR: Upload by curl failed with exit status "));
}

TEST_F(CurlTest, OnlyWholeRecordsCount) {
    ASSERT_TRUE(m_Server.Start({})) << m_Server.Log();
    set("UploadLocation", m_Server.Url("/"));
    // 200 bytes: one record and 72 left over.
    set("UploadCredFile", credentials({{"u", "p"}}, 72));
    EXPECT_EQ(0, upload());
    EXPECT_EQ(1U, m_Server.Requests().size());
    // 100 bytes: no record, no request.
    set("UploadCredFile", credentials({}, 100));
    EXPECT_EQ(toJexResult(c_errFailure), upload());
    EXPECT_EQ(1U, m_Server.Requests().size());
    EXPECT_TRUE(contains(log(), "as it is empty"));
    // A file that cannot be opened.
    set("UploadCredFile", m_Dir.file("absent"));
    EXPECT_EQ(toJexResult(c_errFailure), upload());
    EXPECT_TRUE(contains(log(), "ERROR: Failed to open upload credentials file '" + m_Dir.file("absent")));
}

TEST_F(CurlTest, RefusalsAndServerFailuresFail) {
    ASSERT_TRUE(m_Server.Start({base64("u:right")})) << m_Server.Log();
    set("UploadUser", "u");
    set("UploadPassword", "wrong");
    set("UploadLocation", m_Server.Url("/"));
    EXPECT_EQ(toJexResult(c_errFailure), upload());  // 401
    set("UploadPassword", "right");
    set("UploadLocation", m_Server.Url("/fail500/"));
    EXPECT_EQ(toJexResult(c_errFailure), upload());  // 500
    EXPECT_EQ(2U, m_Server.Requests().size());
    // A closed port.
    PutServerC unused;
    set("UploadLocation", unused.Url("/"));
    EXPECT_EQ(toJexResult(c_errFailure), upload());
    // A line break in the password would end curl's config line: refused
    // without a request.
    set("UploadLocation", m_Server.Url("/"));
    set("UploadPassword", "right\nurl = \"http://elsewhere/\"");
    EXPECT_EQ(toJexResult(c_errFailure), upload());
    EXPECT_EQ(2U, m_Server.Requests().size());
    EXPECT_TRUE(contains(log(), "holds a line break"));
}

TEST_F(CurlTest, UserInfoOfTheLocationLeavesTheUrl) {
    ASSERT_TRUE(m_Server.Start({base64("bob:p@ss")})) << m_Server.Log();
    set("UploadLocation", "http://bob:p%40ss@127.0.0.1:" + std::to_string(m_Server.Port()) + "/");
    EXPECT_EQ(0, upload());
    ASSERT_EQ(1U, m_Server.Requests().size());
    EXPECT_FALSE(contains(log(), "p%40ss"));
    EXPECT_FALSE(contains(log(), "bob:"));
}

TEST_F(CurlTest, TheCommandGetsItsArgumentsWithoutAShellOrSecrets) {
    ASSERT_TRUE(m_Server.Start({})) << m_Server.Log();
    const std::string wrapper = m_Dir.file("my curl");
    const std::string args = m_Dir.file("args");
    const std::string zero = m_Dir.file("zero");
    ASSERT_TRUE(
        cmntest::writeFile(wrapper, "#!/bin/sh\nprintf '%s' \"$0\" > '" + zero +
                                        "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + args +
                                        "'; done\nexec curl \"$@\"\n"));
    ::chmod(wrapper.c_str(), 0755);
    set("UseCurlCommand", "'" + wrapper + "' --silent");
    set("UploadLocation", m_Server.Url("/a;b&c/"));
    set("UploadUser", "carol");
    set("UploadPassword", "hunter2");
    EXPECT_EQ(0, upload());
    const std::string seen = cmntest::readFile(args);
    EXPECT_EQ("--silent\n--fail\n--globoff\n--config\n-\n--show-error\n--upload-file\n" + m_File +
                  "\n--url\n" + m_Server.Url("/a;b&c/") + "inventories/Inventory%20%283%29.sxi.gz\n",
              seen);
    EXPECT_FALSE(contains(seen, "hunter2"));
    EXPECT_TRUE(contains(m_Server.Requests().at(0), base64("carol:hunter2")));
    // The script ran through the descriptor it was judged by (its shell
    // read it as /dev/fd/N), not by its name again.
    EXPECT_EQ(0U, cmntest::readFile(zero).rfind("/dev/fd/", 0)) << cmntest::readFile(zero);
}

// The program runs by an absolute path found in the system folders, never
// through PATH, and only when nobody else can have changed it.
TEST_F(CurlTest, TheProgramIsResolvedAndChecked) {
    ASSERT_TRUE(m_Server.Start({})) << m_Server.Log();
    set("UploadLocation", m_Server.Url("/"));
    const std::string ran = m_Dir.file("ran");
    const std::string script = "#!/bin/sh\necho ran >> '" + ran + "'\nexec /usr/bin/curl \"$@\"\n";
    // A curl planted first on PATH is not the one that runs.
    ASSERT_EQ(0, ::mkdir(m_Dir.file("bin").c_str(), 0700));
    ASSERT_TRUE(cmntest::writeFile(m_Dir.file("bin/curl"), script));
    ASSERT_EQ(0, ::chmod(m_Dir.file("bin/curl").c_str(), 0700));
    const char* oldPath = ::getenv("PATH");
    const std::string saved = oldPath != nullptr ? oldPath : "";
    ::setenv("PATH", (m_Dir.file("bin") + ":" + saved).c_str(), 1);
    const JexResultT plain = upload();
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(0, plain);
    EXPECT_EQ("", cmntest::readFile(ran));
    EXPECT_EQ(1U, m_Server.Requests().size());

    ASSERT_EQ(0, ::mkdir(m_Dir.file("open").c_str(), 0700));
    ASSERT_EQ(0, ::chmod(m_Dir.file("open").c_str(), 0777));
    struct ProgramCaseT {
        const char* file;  // where the wrapper lies, below the test folder
        mode_t mode;
        bool foreign;
        std::string named;  // UseCurlCommand
        std::string refusal;
    };
    const ProgramCaseT cases[] = {
        {"open/curl", 0755, false, m_Dir.file("open/curl"),
         "Program '" + m_Dir.file("open/curl") + "' not run: folder '" + m_Dir.file("open") +
             "' is writable by its group and by others"},
        {"w-curl", 0757, false, m_Dir.file("w-curl"),
         "Program '" + m_Dir.file("w-curl") + "' not run: file '" + m_Dir.file("w-curl") + "' is writable by others"},
        {"their-curl", 0755, true, m_Dir.file("their-curl"),
         "Program '" + m_Dir.file("their-curl") + "' not run: file '" + m_Dir.file("their-curl") +
             "' is owned by uid 65534"},
        {"rel-curl", 0755, false, "bin/../rel-curl", "Program 'bin/../rel-curl' not run: 'bin/../rel-curl' is not an absolute path"},
        {nullptr, 0, false, "no-such-curl --silent", "Program 'no-such-curl' is not in /usr/sbin, /usr/bin, /sbin or /bin"},
    };
    for (const ProgramCaseT& c : cases) {
        if (c.foreign && ::geteuid() != 0) continue;  // only root can give a file away
        if (c.file != nullptr) {
            const std::string wrapper = m_Dir.file(c.file);
            ASSERT_TRUE(cmntest::writeFile(wrapper, script));
            ASSERT_EQ(0, ::chmod(wrapper.c_str(), c.mode));
            if (c.foreign) {
                ASSERT_EQ(0, ::chown(wrapper.c_str(), 65534, 65534));
            }
        }
        set("UseCurlCommand", c.named);
        EXPECT_EQ(toJexResult(c_errFailure), upload()) << c.named;
        EXPECT_TRUE(contains(log(), "ERROR: Upload by curl failed with exit status -1: " + c.refusal)) << log();
    }
    EXPECT_EQ("", cmntest::readFile(ran));
    EXPECT_EQ(1U, m_Server.Requests().size());
}

// The program's #! interpreter is judged like the program: another user's
// file would run as the agent, and a relative one would be the file of that
// name in the folder the run started in.
TEST_F(CurlTest, TheProgramsInterpreterIsJudgedLikeTheProgram) {
    ASSERT_TRUE(m_Server.Start({})) << m_Server.Log();
    set("UploadLocation", m_Server.Url("/"));
    ASSERT_EQ(0, ::chmod(m_Dir.path().c_str(), 0755));  // 65534 may pass through
    const std::string ran = m_Dir.file("ran");
    const std::string theirs = m_Dir.file("their-sh");
    ASSERT_TRUE(cmntest::writeFile(theirs, "#!/bin/sh\necho ran >> '" + ran + "'\n"));
    ASSERT_EQ(0, ::chmod(theirs.c_str(), 0755));
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(0, ::chown(theirs.c_str(), 65534, 65534));
    }
    const std::string wrapper = m_Dir.file("curl-wrapper");
    const struct {
        std::string m_line;
        std::string m_refusal;
        bool m_rootOnly;
    } cases[] = {
        {"#!" + theirs,
         "interpreter '" + theirs + "' of script '" + wrapper + "' is refused: file '" + theirs +
             "' is owned by uid 65534",
         true},
        {"#!their-sh",
         "script '" + wrapper + "' names the interpreter 'their-sh', which is not an absolute path "
         "(it would be taken from the folder the run started in)",
         false},
    };
    for (const auto& c : cases) {
        if (c.m_rootOnly && !asRoot) continue;  // only root can give a file away
        ASSERT_TRUE(cmntest::writeFile(wrapper, c.m_line + "\nexec /usr/bin/curl \"$@\"\n"));
        ASSERT_EQ(0, ::chmod(wrapper.c_str(), 0755));
        set("UseCurlCommand", wrapper);
        EXPECT_EQ(toJexResult(c_errFailure), upload()) << c.m_line;
        EXPECT_TRUE(contains(log(), "ERROR: Upload by curl failed with exit status -1: Program '" +
                                        wrapper + "' not run: " + c.m_refusal))
            << log();
    }
    EXPECT_EQ("", cmntest::readFile(ran));
    EXPECT_TRUE(m_Server.Requests().empty());
}

// Another user's link in a sticky folder, to a program that would pass,
// could lead elsewhere by the time the program runs: refused.
TEST_F(CurlTest, AnotherUsersLinkToTheProgramIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
    ASSERT_TRUE(m_Server.Start({})) << m_Server.Log();
    set("UploadLocation", m_Server.Url("/"));
    ASSERT_EQ(0, ::chmod(m_Dir.path().c_str(), 0755));  // 65534 may pass through
    ASSERT_EQ(0, ::mkdir(m_Dir.file("shared").c_str(), 0755));
    ASSERT_EQ(0, ::chmod(m_Dir.file("shared").c_str(), 01777));
    const std::string link = m_Dir.file("shared/curl");
    ASSERT_TRUE(testsupport::symlinkAsNobody("/usr/bin/curl", link));
    set("UseCurlCommand", link);
    EXPECT_EQ(toJexResult(c_errFailure), upload());
    EXPECT_TRUE(contains(log(), "ERROR: Upload by curl failed with exit status -1: Program '" +
                                    link + "' not run: link '" + link +
                                    "' is owned by uid 65534 (on the way to '" + link + "')"))
        << log();
    EXPECT_TRUE(m_Server.Requests().empty());
}

TEST_F(CurlTest, NoFinalFileRunsNothing) {
    ASSERT_TRUE(m_Server.Start({})) << m_Server.Log();
    set("UploadLocation", m_Server.Url("/"));
    char empty[] = "";
    EXPECT_EQ(0, m_Tracker->UploadInventoryCurl(empty, empty));
    EXPECT_TRUE(m_Server.Requests().empty());
}

TEST(CurlCommandTest, NamesQuotesAndUserInfo) {
    const std::pair<const char*, const char*> names[] = {
        {"Inventory (3).sxi.gz", "Inventory%20%283%29.sxi.gz"},
        {"a#b?c%d", "a%23b%3Fc%25d"},
        {"caf\xc3\xa9\t", "caf%C3%A9%09"},
        {"plain-name_1.sxi", "plain-name_1.sxi"},
    };
    for (const auto& n : names) EXPECT_EQ(n.second, TrkCurlEncodeName(n.first));
    EXPECT_EQ("a\\\"b\\\\c", TrkCurlConfigQuote("a\"b\\c"));
    const std::pair<const char*, const char*> urls[][2] = {
        {{"http://u:p@h/x/", ""}, {"http://h/x/", "u:p"}},
        {{"http://u:p@ss@h:80/", ""}, {"http://h:80/", "u:p@ss"}},
        {{"http://h/a@b/", ""}, {"http://h/a@b/", ""}},
        {{"ftp://u%3Ax:y@h", ""}, {"ftp://h", "u:x:y"}},
        {{"no scheme@h", ""}, {"no scheme@h", ""}},
    };
    for (const auto& u : urls) {
        std::string bare, info;
        TrkCurlSplitUserInfo(u[0].first, bare, info);
        EXPECT_EQ(u[1].first, bare);
        EXPECT_EQ(u[1].second, info);
    }
}

}  // namespace
