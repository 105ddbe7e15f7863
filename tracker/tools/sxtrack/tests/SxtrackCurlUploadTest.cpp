// The curl upload of a real run: the real curl sends the inventory to a
// scripted PUT server on 127.0.0.1. The curl upload sends to UploadLocation
// alone: with only location sections configured no command runs and the
// log says why; curl's output is one log line, its line breaks escaped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/testsupport/servers/PyServerC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

// PUT answers 201 with a body of two lines; each request is appended to
// requests.log as "<method> <path>".
class CurlTargetC : public testsupport::PyServerC {
public:
    bool Start() { return StartScript(c_script, {}); }
    std::string Requests() const { return readText(m_dir + "/requests.log"); }

private:
    static constexpr const char* c_script = R"PY(
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

port, folder = int(sys.argv[1]), sys.argv[2]

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_PUT(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(folder + "/requests.log", "a") as f:
            f.write("%s %s\n" % (self.command, self.path))
        body = b"stored\nsecond line\n"
        self.send_response(201)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

HTTPServer(("127.0.0.1", port), Handler).serve_forever()
)PY";
};

std::string curlRun(const std::string& p_Common, const std::string& p_Tracker) {
    return sxttest::baseIni("[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n" + p_Common,
                            "Upload=True\nUseCurl=True\nUseCurlCommand=curl\n" + p_Tracker);
}

// The lines of p_Text holding p_Part.
std::vector<std::string> linesWith(const std::string& p_Text, const std::string& p_Part) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < p_Text.size()) {
        const size_t end = p_Text.find('\n', at);
        const std::string line = p_Text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find(p_Part) != std::string::npos) lines.push_back(line);
        at = end == std::string::npos ? p_Text.size() : end + 1;
    }
    return lines;
}

TEST(SxtrackCurlUpload, LocationSectionsAloneRunNoCommandAndSayWhy) {
    if (!testsupport::daemonInstalled("curl")) GTEST_SKIP() << "curl not installed";
    CurlTargetC server;
    ASSERT_TRUE(server.Start()) << server.Log();
    SxtrackT run(curlRun("[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=" +
                             std::to_string(server.Port()) + "\nPriority=10\n",
                         ""));
    EXPECT_EQ(1, run.run()) << run.log();
    const std::string log = run.log();
    EXPECT_NE(std::string::npos,
              log.find("ERROR: Upload by curl failed with exit status -1: UploadLocation is empty: the curl upload "
                       "(UseCurl=True) sends to UploadLocation only, and the upload locations of "
                       "[Corvane\\Common\\UploadSettings] (Main) are used only without UseCurl"))
        << log;
    EXPECT_EQ(std::string::npos, log.find("Could not resolve host")) << log;
    EXPECT_EQ(std::string::npos, log.find("inventories/")) << log;
    EXPECT_EQ("", server.Requests());
}

TEST(SxtrackCurlUpload, CurlsOutputIsOneStampedLine) {
    if (!testsupport::daemonInstalled("curl")) GTEST_SKIP() << "curl not installed";
    CurlTargetC server;
    ASSERT_TRUE(server.Start()) << server.Log();
    SxtrackT run(curlRun("", "UploadLocation=http://127.0.0.1:" + std::to_string(server.Port()) + "/\n"));
    ASSERT_EQ(0, run.run()) << run.log();
    const std::string requests = server.Requests();
    EXPECT_EQ(0U, requests.find("PUT /inventories/")) << requests;
    const std::string log = run.log();
    const std::vector<std::string> output = linesWith(log, "curl output: ");
    ASSERT_EQ(2U, output.size()) << log;
    EXPECT_NE(std::string::npos, output[0].find("curl output: http://127.0.0.1:")) << output[0];
    // What curl prints (the server's answer, its progress on the standard
    // error) with its line breaks escaped.
    EXPECT_NE(std::string::npos, output[1].find("stored\\nsecond line")) << output[1];
    // Each of curl's lines stands in a stamped line of the log.
    const std::vector<std::string> stamped = linesWith(log, "second line");
    ASSERT_EQ(1U, stamped.size()) << log;
    EXPECT_EQ(stamped[0].substr(0, 1), log.substr(0, 1)) << log;
    EXPECT_TRUE(linesWith(log, "stored").size() == 1U) << log;
}

// A curl that fails is said on the terminal and in the log with its own
// exit status (7: nothing listens at the port) and its last line, which
// holds its error.
TEST(SxtrackCurlUpload, AFailedCurlIsSaidWithItsExitStatusAndError) {
    if (!testsupport::daemonInstalled("curl")) GTEST_SKIP() << "curl not installed";
    SxtrackT run(curlRun("", "UploadLocation=http://127.0.0.1:" +
                                 std::to_string(testsupport::freeLoopbackPort()) + "/\n"));
    EXPECT_EQ(1, run.run()) << run.log();
    const std::string said = cmntest::readFile(run.file("out.txt"));
    const std::vector<std::string> lines =
        linesWith(said, "ERROR: Upload by curl failed with exit status 7: curl: (7) ");
    ASSERT_EQ(1U, lines.size()) << said;
    EXPECT_EQ(0U, lines[0].find("ERROR: ")) << lines[0];
    const std::vector<std::string> logged =
        linesWith(run.log(), "Upload by curl failed with exit status");
    ASSERT_EQ(1U, logged.size()) << run.log();
    EXPECT_NE(std::string::npos, logged[0].find(lines[0])) << run.log();
}

}  // namespace
