// HWClass_Unix::RunCommand: one tool run to its end, its standard output
// kept in memory up to a bound and handed back as lines.
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/file/OutputStreamC.h"
#include "common/file/StreamReaderC.h"
#include "common/process/MemoryStreamC.h"
#include "common/process/ProcessC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/HWClass_Unix.h"
#include "tracker/trklib/HWToolTableC.h"

namespace {

size_t& outputLimit() {
    static size_t s_limit = 64u * 1024 * 1024;
    return s_limit;
}

// Keeps the child's bytes until the limit; the write that would pass it
// kills the child's process group, so that a tool flooding its output ends
// at once instead of at its time-out.
class CappedOutputC : public OutputStreamC {
public:
    CappedOutputC(MemoryStreamC& target, ProcessC& process)
        : m_target(target), m_process(process), m_left(outputLimit()), m_over(false) {}

    ErrorT write(const U8BitT* buf, FileXferT n) override {
        if (n < 0) return c_errBadArgument;
        if (m_over || static_cast<size_t>(n) > m_left) {
            if (!m_over && m_process.GetHandle() > 0) {
                (void)kill(-m_process.GetHandle(), SIGKILL);
            }
            m_over = true;
            return c_errHWOutputLimit;
        }
        m_left -= static_cast<size_t>(n);
        return m_target.write(buf, n);
    }
    ErrorT flush() override { return 0; }
    ErrorT setLength(FileSizeT n) override { return m_target.setLength(n); }
    bool over() const { return m_over; }

private:
    MemoryStreamC& m_target;
    ProcessC& m_process;
    size_t m_left;
    bool m_over;
};

// The program must be named by an absolute path: a tool is never looked
// for on the search path of a process that may run as root.
bool absoluteProgram(const CommandLineC& cmdLine) {
    if (cmdLine.Argc() < 1) return false;
    const StringC program = cmdLine.Argv()[0];
    return !program.isEmpty() && program.startsWith(StringC("/", StringC::CC_ASCII));
}

// Keeps the first bytes a child writes (its error output, for the reason of
// a failure) and lets the rest go.
class HeadOutputC : public OutputStreamC {
public:
    ErrorT write(const U8BitT* buf, FileXferT n) override {
        if (n < 0) return c_errBadArgument;
        const size_t room = c_kept - m_text.size();
        m_text.append(reinterpret_cast<const char*>(buf), std::min(room, static_cast<size_t>(n)));
        return 0;
    }
    ErrorT flush() override { return 0; }
    ErrorT setLength(FileSizeT) override { return 0; }
    // The lines kept, blanks around each dropped, joined by "; ".
    std::string lines() const {
        std::string out;
        size_t start = 0;
        while (start < m_text.size()) {
            size_t end = m_text.find('\n', start);
            if (end == std::string::npos) end = m_text.size();
            std::string line = m_text.substr(start, end - start);
            start = end + 1;
            const size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos) continue;
            line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            if (!out.empty()) out += "; ";
            out += line;
        }
        return out;
    }

private:
    static constexpr size_t c_kept = 1024;
    std::string m_text;
};

thread_local std::string t_commandFailure;
thread_local bool t_notStarted = false;

std::string hexCode(ErrorT p_Code) {
    char text[16];
    std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(static_cast<uint32_t>(p_Code)));
    return text;
}

std::string programOf(const CommandLineC& cmdLine) {
    return "'" + std::string(Sys8C(cmdLine.Argv()[0]).value()) + "'";
}

// Why a child could not be started: the system's reason ("Resource
// temporarily unavailable" under a process limit) and, for a program that
// is not there, the package that brings it.
std::string startFailure(const CommandLineC& p_CmdLine, ErrorT p_Result) {
    const U32BitT code = static_cast<U32BitT>(p_Result);
    const int error = (code & 0xFFFF0000u) == 0xE0000000u ? static_cast<int>(code & 0xFFFFu) : 0;
    std::string why = error != 0 ? std::string(std::strerror(error)) + " (error " + hexCode(p_Result) + ")"
                                 : "error " + hexCode(p_Result);
    if (error == ENOENT) why += HWToolTableC::PackageHint(Sys8C(p_CmdLine.Argv()[0]).value());
    return why;
}

void appendLines(MemoryStreamC& bytes, StringArrayC& output) {
    (void)bytes.seek(0, FROM_BEGINNING);
    StreamReaderC reader(&bytes, true, nullptr, false);
    StringC line;
    while (reader.readLine(line) == 0) {
        output.add(line);
    }
    (void)reader.close();
}

}  // namespace

void HWClass_Unix::SetOutputLimit(size_t p_Bytes) { outputLimit() = p_Bytes; }

size_t HWClass_Unix::OutputLimit() { return outputLimit(); }

JexResultT HWClass_Unix::RunCommand(const CommandLineC& p_CmdLine, StringArrayC& p_Output) {
    if (!absoluteProgram(p_CmdLine)) {
        // A tool that was not found has no path.
        return toJexResult(errnoResult(ENOENT));
    }
    ProcessC process;
    process.SetCommandLine(p_CmdLine);
    MemoryStreamC bytes(1024);
    CappedOutputC capped(bytes, process);
    HeadOutputC errors;
    (void)process.StdIn().Close();
    (void)process.StdErr().Redirect(static_cast<OutputStreamC*>(&errors));
    (void)process.StdOut().Redirect(&capped);
    const std::string program = programOf(p_CmdLine);
    ErrorT result = process.Create(false);
    if (failed(result)) {
        NoteCommandFailure(program + " could not be started: " + startFailure(p_CmdLine, result), false);
        return toJexResult(result);
    }
    result = process.Wait(nullptr, nullptr, MillisecondsC(1000));
    if (capped.over()) {
        NoteCommandFailure(program + " wrote more than " + std::to_string(outputLimit()) + " bytes and was killed");
        return toJexResult(c_errHWOutputLimit);
    }
    if (failed(result)) {
        NoteCommandFailure(program + " did not end normally: error " + hexCode(result));
        return toJexResult(result);
    }
    unsigned long exitCode = 0;
    result = process.GetExitCode(&exitCode);
    if (failed(result)) return toJexResult(result);
    if (exitCode != 0) {
        const std::string said = errors.lines();
        NoteCommandFailure(program + " ended with exit status " + std::to_string(exitCode) +
                           (said.empty() ? std::string() : ": " + said));
        return 1;
    }
    appendLines(bytes, p_Output);
    return 0;
}

void HWClass_Unix::NoteCommandFailure(const std::string& p_Text, bool p_Started) {
    t_commandFailure = p_Text;
    t_notStarted = !p_Started;
}

std::string HWClass_Unix::TakeCommandFailure() {
    std::string text;
    text.swap(t_commandFailure);
    t_notStarted = false;
    return text;
}

bool HWClass_Unix::CommandNotStarted() { return t_notStarted && !t_commandFailure.empty(); }
