#include "common/osilib/OsiDistribution.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/process/MemoryStreamC.h"
#include "common/process/ProcessC.h"

namespace {

constexpr size_t c_maxReleaseText = 64 * 1024;
constexpr size_t c_initialOutput = 1024;

StringC utf8(const std::string& text) {
    return StringC(text.data(), text.size(), StringC::CC_UTF8);
}

BooleanT exists(const std::string& path) {
    FileNameC name(utf8(path));
    return FileService()->exists(&name);
}

}  // namespace

BooleanT OsiReadTextFile(const std::string& path, StringC& text) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    std::string bytes;
    char chunk[4096];
    bool ok = true;
    while (bytes.size() < c_maxReleaseText) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (!ok) {
        return false;
    }
    text = utf8(bytes.substr(0, c_maxReleaseText));
    return true;
}

BooleanT OsiRunCommand(const std::string& program, const std::vector<std::string>& args,
                       StringC& output) {
    CommandLineC line(StringC(), CommandLineC::Literal);
    line.AddArg(utf8(program));
    for (const std::string& arg : args) {
        line.AddArg(utf8(arg));
    }
    MemoryStreamC out(c_initialOutput);
    ProcessC process;
    process.SetCommandLine(line);
    if (process.StdIn().Close() != 0 || process.StdErr().Close() != 0 ||
        process.StdOut().Redirect(&out) != 0 || process.Create(false) != 0 ||
        process.Wait(nullptr, nullptr, MillisecondsC(1000)) != 0) {
        return false;
    }
    unsigned long code = 1;
    if (process.GetExitCode(&code) != 0 || code != 0) {
        return false;
    }
    size_t length = 0;
    const U8BitT* bytes = out.getBuffer(&length);
    output = StringC(bytes, length, StringC::CC_UTF8);
    return true;
}

BooleanT readLSBRelease(const std::vector<std::string>& files, OsiDistributionT& facts) {
    for (const std::string& path : files) {
        StringC text;
        if (!exists(path) || !OsiReadTextFile(path, text)) {
            continue;
        }
        std::vector<StringC> lines = OsiSplitLines(text);
        if (lines.empty()) {
            continue;
        }
        OsiParseReleaseFileLines(lines[0], lines.size() > 1 ? &lines[1] : nullptr, facts);
        return true;
    }
    return false;
}

void OsiFindDistribution(const OsiSourcesT& sources, OsiDistributionT& facts) {
    StringC text;
    if (exists(sources.m_oracleRelease) && OsiReadTextFile(sources.m_oracleRelease, text) &&
        OsiParseOracleRelease(text, facts)) {
        // Found: os-release is not consulted.
    } else if (exists(sources.m_osRelease) && OsiReadTextFile(sources.m_osRelease, text)) {
        (void)OsiParseOsRelease(text, facts);
    }
    if (exists(sources.m_lsbRelease) && OsiRunCommand(sources.m_lsbRelease, {"-idr"}, text)) {
        OsiParseLsbRelease(text, facts);
    }
    if (facts.m_distributorId.isEmpty() || facts.m_description.isEmpty() ||
        facts.m_release.isEmpty()) {
        (void)readLSBRelease(sources.m_releaseFiles, facts);
    }
}
