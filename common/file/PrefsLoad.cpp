// PrefsC::Load: the file format as loading reads it.
#include <string>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"
#include "common/file/PrefsC.h"
#include "common/file/PrefsLineReaderC.h"

namespace {

bool endsInOddBackslashes(const std::string& line) {
    size_t n = 0;
    for (size_t i = line.size(); i > 0 && line[i - 1] == '\\'; --i) {
        ++n;
    }
    return (n & 1) != 0;
}

// The file's logical lines, trimmed, continued lines joined; false when a
// read fails.
bool readLines(PrefsLineReaderC& reader, bool continuation, std::vector<std::string>& lines) {
    std::string raw;
    std::string pending;
    bool continuing = false;
    while (reader.next(raw)) {
        const std::string_view text = prefs::trimmed(raw);
        if (continuing) {
            pending.append(text.data(), text.size());
        } else {
            pending.assign(text.data(), text.size());
        }
        continuing = continuation && endsInOddBackslashes(pending);
        if (continuing) {
            pending.pop_back();
            continue;
        }
        lines.push_back(pending);
    }
    // A continued line still pending at the end is dropped.
    return !reader.failed();
}

}  // namespace

BooleanT PrefsC::Load(const char* filename_p, BooleanT exit_on_parse_error,
                      BooleanT continuation) {
    if (filename_p == nullptr || filename_p[0] == '\0') {
        return false;
    }
    CMN_ASSERT(filename_p != CurrentFileName_p);
    const std::string name(filename_p);
    PrefsLineReaderC reader;
    if (!reader.open(FileNameC(StringC(filename_p, StringC::CC_SYS8)))) {
        return false;
    }
    return load(reader, name, exit_on_parse_error, continuation);
}

BooleanT PrefsC::LoadDescriptor(int fd, const char* filename_p, BooleanT exit_on_parse_error,
                                BooleanT continuation) {
    if (filename_p == nullptr || filename_p[0] == '\0') {
        return false;
    }
    const std::string name(filename_p);
    PrefsLineReaderC reader;
    if (!reader.open(fd)) {
        return false;
    }
    return load(reader, name, exit_on_parse_error, continuation);
}

BooleanT PrefsC::load(PrefsLineReaderC& reader, const std::string& name, BooleanT exit_on_parse_error,
                      BooleanT continuation) {
    std::vector<std::string> lines;
    if (!readLines(reader, continuation, lines)) {
        return false;
    }
    Clear();
    std::string section;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ';') {
            continue;
        }
        bool good = false;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            const std::string name_of =
                close != line.npos
                    ? std::string(prefs::trimmed(std::string_view(line).substr(1, close - 1)))
                    : std::string();
            if (!name_of.empty() && NewSection(name_of.c_str(), true) != nullptr) {
                section = name_of;
                good = true;
            }
        } else {
            const size_t eq = line.find('=');
            if (eq != line.npos && eq != 0 && !section.empty()) {
                const std::string key(prefs::trimmed(std::string_view(line).substr(0, eq)));
                const std::string value(prefs::trimmed(std::string_view(line).substr(eq + 1)));
                good = SetAttr(section.c_str(), key.c_str(), value.c_str(), false);
            }
        }
        if (!good && exit_on_parse_error) {
            Clear();
            return false;
        }
    }
    setFileName(name.c_str());
    return true;
}
