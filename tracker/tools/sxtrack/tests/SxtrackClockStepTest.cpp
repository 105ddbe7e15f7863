// test-unit: alone (file-local names shared with other tests)
// Runs whose time of day is stepped (libfaketime; the monotonic clock goes
// on, as a real step leaves it) while they wait on a server that took the
// request and never answers, over HTTP and over FTP: an hour back, a year
// back, an hour forward, a second into the wait. Each run ends with the
// time-out of its TimeoutWait and its usual words, the copy waiting for the
// next run: a step back holds no run for the hour or the year, and a step
// forward times out no wait early.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/testsupport/servers/FtpFaultC.h"
#include "common/testsupport/servers/HttpFaultC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackFakeTime.h"
#include "tracker/tools/sxtrack/tests/SxtrackFtpBoxes.h"

namespace {

using sxttest::SxtrackT;
typedef std::chrono::steady_clock ClockT;

constexpr int c_TimeoutWait = 5;  // what sxtftp::configuration sets

const char* const c_Offsets[] = {"+0", "-1h", "-365d", "+1h"};

// A server that takes the request and never answers, and the run that
// sends it its copy.
struct StalledT {
    std::unique_ptr<testsupport::PyServerC> m_Server;
    std::unique_ptr<SxtrackT> m_Run;
    std::string m_Request;  // the server's record of the request, and a word of it
    std::string m_RequestWord;
    std::string m_Offset;
    ClockT::time_point m_Start;
    bool m_Seen = false;     // the request has come
    bool m_Stepped = false;
    ClockT::time_point m_Step;  // when the time of day is (or was) stepped
    struct timespec m_StepReal = {};  // the same, by the real time of day
    double m_Seconds = 0;
    double m_AfterStep = 0;
    int m_Status = -1;
};

// Over HTTP: every request below /stall/ is read and never answered.
std::unique_ptr<StalledT> httpStall() {
    std::unique_ptr<StalledT> s(new StalledT);
    testsupport::HttpFaultC* web = new testsupport::HttpFaultC;
    s->m_Server.reset(web);
    if (!web->Start()) return s;
    s->m_Request = web->Dir() + "/access.log";
    s->m_RequestWord = " /stall/in/";
    std::string ini = sxttest::baseIni(
        "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\nTimeoutWait=" + std::to_string(c_TimeoutWait) +
            "\n[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=" +
            std::to_string(web->Port()) + "\nDirectory=/stall/in\nPriority=10\n",
        "Inventory=$(ServerLocation)/Inventories/$(MachineId).sxi\n");
    ini.replace(ini.find("Upload=False\n"), 13, "Upload=True\n");
    s->m_Run.reset(new SxtrackT(ini));
    return s;
}

// Over FTP: the copy's STOR is never answered.
std::unique_ptr<StalledT> ftpStall() {
    std::unique_ptr<StalledT> s(new StalledT);
    testsupport::FtpFaultC* ftp = new testsupport::FtpFaultC;
    s->m_Server.reset(ftp);
    if (!ftp->Start("stall=STOR")) return s;
    s->m_Request = ftp->Dir() + "/commands";
    s->m_RequestWord = "STOR in/Inventories/";
    s->m_Run.reset(new SxtrackT(sxtftp::configuration(ftp->Port(), "/in")));
    return s;
}

double seconds(const struct timespec& p_Time) { return p_Time.tv_sec + p_Time.tv_nsec / 1e9; }

// When the file was last written, by the kernel's (real) time of day: the
// end of a run, for its log, whatever the order the runs are waited for in.
double lastWrite(const std::string& p_Path) {
    struct stat st = {};
    return stat(p_Path.c_str(), &st) == 0 ? seconds(st.st_mtim) : 0;
}

// Steps each run's time of day a second after its server got the
// request, so that the step falls into the wait; false when a request has
// not come within the usual wait.
bool stepEachInItsWait(std::vector<std::unique_ptr<StalledT>>& p_Runs) {
    const testsupport::DeadlineC deadline;
    size_t stepped = 0;
    while (stepped < p_Runs.size() && deadline.msLeft() > 0) {
        for (auto& s : p_Runs) {
            if (s->m_Stepped) continue;
            const ClockT::time_point now = ClockT::now();
            if (!s->m_Seen && sxtftp::contains(cmntest::readFile(s->m_Request), s->m_RequestWord)) {
                s->m_Seen = true;
                s->m_Step = now + std::chrono::seconds(1);
            }
            if (s->m_Seen && now >= s->m_Step) {
                s->m_Stepped = sxtclock::stepTime(*s->m_Run, s->m_Offset);
                s->m_Step = ClockT::now();
                clock_gettime(CLOCK_REALTIME, &s->m_StepReal);
                stepped += s->m_Stepped ? 1 : 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return stepped == p_Runs.size();
}

// All offsets at once, each run with a server of its own: started
// together, each stepped in its wait, then waited for.
void runStepped(const std::function<std::unique_ptr<StalledT>()>& p_Make) {
    FAKETIME_REQUIRED();
    std::vector<std::unique_ptr<StalledT>> runs;
    for (const char* offset : c_Offsets) {
        runs.push_back(p_Make());
        StalledT& s = *runs.back();
        ASSERT_TRUE(s.m_Run) << s.m_Server->Log();
        s.m_Offset = offset;
        sxttest::installUploadLibraries(*s.m_Run);
        sxtclock::steppedTime(*s.m_Run);
    }
    for (auto& s : runs) {
        s->m_Start = ClockT::now();
        s->m_Run->start();
    }
    EXPECT_TRUE(stepEachInItsWait(runs));
    for (auto& s : runs) {
        s->m_Status = s->m_Run->wait();
        s->m_Seconds = std::chrono::duration<double>(ClockT::now() - s->m_Start).count();
        s->m_AfterStep = lastWrite(s->m_Run->logPath()) - seconds(s->m_StepReal);
    }
    for (auto& s : runs) {
        SCOPED_TRACE("time of day stepped " + s->m_Offset);
        SxtrackT& run = *s->m_Run;
        const std::string log = run.log();
        printf("[ measured ] stepped %s: the run ended %.1f s after its start, its log %.1f s after the step "
               "(TimeoutWait %d)\n",
               s->m_Offset.c_str(), s->m_Seconds, s->m_AfterStep, c_TimeoutWait);
        EXPECT_EQ(7, s->m_Status) << cmntest::readFile(run.file("out.txt")) << log;
        const std::string port = std::to_string(s->m_Server->Port());
        EXPECT_TRUE(sxttest::inOrder(log, {"Time-out: 127.0.0.1:" + port + " ",
                                           " " + std::to_string(c_TimeoutWait) + " seconds (TimeoutWait)",
                                           "Error 0xE0500013: ", "' failed: ",
                                           "Unable to upload inventory file(s)"}))
            << log;
        EXPECT_FALSE(sxtftp::contains(log, "Upload successful")) << log;
        EXPECT_EQ(1u, sxttest::filesIn(run.file("data/upload")).size()) << "the copy waits\n" << log;
        // No false time-out: the wait went on after the step, a second into
        // it, for the rest of its TimeoutWait (which no load can shorten).
        EXPECT_GE(s->m_AfterStep, c_TimeoutWait - 3) << log;
    }
}

TEST(SxtrackClockStep, AnHttpWaitEndsAtItsTimeOutWhereverTheClockWent) { runStepped(httpStall); }

TEST(SxtrackClockStep, AnFtpWaitEndsAtItsTimeOutWhereverTheClockWent) { runStepped(ftpStall); }

}  // namespace
