// HWClass_Unix::RunCommand: one tool run to its end, its standard output
// kept in memory up to a bound and handed back as lines.
#include <signal.h>

#include <cerrno>

#include "common/error/api/ResultCodes.h"
#include "common/file/OutputStreamC.h"
#include "common/file/StreamReaderC.h"
#include "common/process/MemoryStreamC.h"
#include "common/process/ProcessC.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/HWClass_Unix.h"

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
        return toJexResult(errnoResult(ENOENT));
    }
    ProcessC process;
    process.SetCommandLine(p_CmdLine);
    MemoryStreamC bytes(1024);
    CappedOutputC capped(bytes, process);
    (void)process.StdIn().Close();
    (void)process.StdErr().Close();
    (void)process.StdOut().Redirect(&capped);
    ErrorT result = process.Create(false);
    if (failed(result)) return toJexResult(result);
    result = process.Wait(nullptr, nullptr, MillisecondsC(1000));
    if (capped.over()) return toJexResult(c_errHWOutputLimit);
    if (failed(result)) return toJexResult(result);
    unsigned long exitCode = 0;
    result = process.GetExitCode(&exitCode);
    if (failed(result)) return toJexResult(result);
    if (exitCode != 0) return 1;
    appendLines(bytes, p_Output);
    return 0;
}
