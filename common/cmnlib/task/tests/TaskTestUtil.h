// Helpers of the task and preference tests: bodies run in forked children
// (the task is process-wide), checks that report from the child, and
// temporary trees of preference files.
#pragma once

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tasktest {

using cmntest::readFile;
using cmntest::TempDirT;
using cmntest::writeFile;

// Collects failed checks made inside a child.
class ChecksC {
public:
    template <class A, class B>
    void eq(const A& want, const B& got, const std::string& what) {
        if (!(want == got)) {
            std::ostringstream text;
            text << what << ": want [" << want << "] got [" << got << "]\n";
            m_failures += text.str();
        }
    }
    // Compares texts; a null got is shown as <null>.
    void text(const char* want, const char* got, const std::string& what) {
        eq(std::string(want != nullptr ? want : "<null>"),
           std::string(got != nullptr ? got : "<null>"), what);
    }
    void ok(bool cond, const std::string& what) {
        if (!cond) m_failures += what + "\n";
    }
    const std::string& failures() const { return m_failures; }

private:
    std::string m_failures;
};

// Runs body(checks) in a child whose working directory is a fresh temporary
// directory; "" when it passed, else what failed (and what it wrote).
template <class BodyT>
std::string inChild(BodyT body) {
    TempDirT out;
    cmntest::ChildResultT result = cmntest::runChild(out.path(), "", [&]() {
        ChecksC checks;
        body(checks);
#if defined(__SANITIZE_ADDRESS__)
        // Children end with _exit, which skips the leak check at exit.
        checks.ok(__lsan_do_recoverable_leak_check() == 0, "memory leaked (see stderr)");
#endif
        // Reports that do not end the process (ThreadSanitizer's) are only
        // seen in the child's standard error.
        fflush(stderr);
        checks.ok(readFile("stderr").find("Sanitizer") == std::string::npos,
                  "a sanitizer reported (see stderr)");
        fputs(checks.failures().c_str(), stderr);
        fflush(nullptr);
        return checks.failures().empty() ? 0 : 1;
    });
    if (result.m_exited && result.m_code == 0) return "";
    return "child ended with " + std::to_string(result.m_code) + "\n" +
           readFile(out.file("stderr")) + readFile(out.file("stdout"));
}

// Makes the directory and its parents.
inline void makeDirs(const std::string& path) {
    std::string made;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        made += part + "/";
        mkdir(made.c_str(), 0700);
    }
}

// Writes a file, making its directories.
inline void putFile(const std::string& path, const std::string& text) {
    makeDirs(path.substr(0, path.rfind('/')));
    writeFile(path, text);
}

}  // namespace tasktest
