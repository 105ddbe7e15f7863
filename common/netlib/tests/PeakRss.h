// The peak resident size of a child run, for the tests that bound what a
// hostile peer can make the transfer library hold.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "common/testsupport/RunTool.h"

namespace nettest {

// Runs argv through the system's Python, which reports the child's peak
// resident size in kilobytes into *maxrss_kb (-1 when unknown); the run's
// own output and exit status are the result.
inline testsupport::ToolResultT peakRss(const std::vector<std::string>& argv, long* maxrss_kb) {
    std::vector<std::string> wrapped = {
        "python3", "-c",
        "import resource, subprocess, sys\n"
        "r = subprocess.run(sys.argv[1:])\n"
        "print('maxrss', resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
        "sys.exit(r.returncode)\n"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    const testsupport::ToolResultT r = testsupport::runTool(wrapped, "", true);
    const size_t at = r.m_out.rfind("maxrss ");
    *maxrss_kb = at != std::string::npos ? std::atol(r.m_out.c_str() + at + 7) : -1;
    return r;
}

// The same for a run without what the address sanitizer itself holds more
// of the longer a run goes on: its quarantine (which keeps every freed
// block) and the frames it keeps for locals outside the stack (a ring each
// call takes the next frame of, on by default from clang 15), so that what
// is measured is what the code holds.
inline testsupport::ToolResultT peakRssUnquarantined(std::vector<std::string> argv, long* maxrss_kb) {
    const char* asan = getenv("ASAN_OPTIONS");
    const std::string options = "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                                (asan != nullptr && *asan != '\0' ? ":" : "") +
                                "quarantine_size_mb=0:detect_stack_use_after_return=0";
    argv.insert(argv.begin(), {"/usr/bin/env", options});
    return peakRss(argv, maxrss_kb);
}

}  // namespace nettest
