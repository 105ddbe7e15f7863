// Test helpers of the tracing tests: children, files, and a consumer that
// records what the controller hands it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/string/api/StringC.h"
#include "common/testsupport/StringText.h"
#include "common/tracing/api/TraceConsumerI.h"

namespace trctest {

using cmntest::readFile;
using cmntest::TempDirT;
using cmntest::writeFile;

// Runs body (returning the child's exit code) in a child whose environment
// lacks ASSERT_CONTINUE; true when it ended through a broken invariant
// (exit code 1) whose message holds text.
template <typename BodyT>
bool endsWithAssertion(const char* text, BodyT body) {
    TempDirT dir;
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", body);
    return result.m_exited && result.m_code == 1 &&
           readFile(dir.file("stderr")).find(text) != std::string::npos;
}

// The exit code of body run in a child with the given environment names set
// (see cmntest::runChild), or -1 when the child did not exit.
template <typename BodyT>
int childExitCode(const std::string& env, BodyT body) {
    TempDirT dir;
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), env, body);
    return result.m_exited ? result.m_code : -1;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

// Records lines (formatted), value changes and new classes.
class RecordingConsumerC : public TraceConsumerI {
  public:
    ErrorT message(const char* trace_class, int indent, const char* fmt,
                   ArgListC arglist) override {
        m_lines.push_back(std::string(trace_class) + "|" + std::to_string(indent) + "|" +
                          testsupport::str(StringC::format(StringC(fmt, "utf8"), arglist)));
        return m_result;
    }
    ErrorT valueChange(const char* trace_class, int indent) override {
        m_changes.push_back(std::string(trace_class) + "|" + std::to_string(indent));
        return 0;
    }
    ErrorT newClass(const char* trace_class) override {
        m_newClasses.push_back(trace_class);
        return 0;
    }
    virtual ~RecordingConsumerC() = default;

    ErrorT m_result = 0;  // what message returns
    std::vector<std::string> m_lines;
    std::vector<std::string> m_changes;
    std::vector<std::string> m_newClasses;
};

}  // namespace trctest
