#include "common/osilib/OsiReleaseParse.h"

namespace {

const char* const c_blanks = " \t\n\r";

StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

// The text after the first '=' (or ':') that stands after the first
// character; false when there is none.
BooleanT valueAfter(const StringC& line, UCS4T separator, StringC& value) {
    ssize_t at = line.find(separator);
    if (at <= 0) {
        return false;
    }
    value = line.substr(static_cast<size_t>(at) + 1);
    return true;
}

BooleanT setIfEmpty(StringC& target, const StringC& value) {
    if (!target.isEmpty() || value.isEmpty()) {
        return false;
    }
    target = value;
    return true;
}

// An os-release value: quoted with " or ', or bare.
StringC osReleaseValue(const StringC& raw) {
    StringC value = OsiTrim(raw);
    if (value.length() > 0 && value[0] == '"') {
        return OsiTrim(value, "\"");
    }
    if (value.length() > 0 && value[0] == '\'') {
        return OsiTrim(value, "'");
    }
    return value;
}

}  // namespace

std::vector<StringC> OsiSplitLines(const StringC& text) {
    std::vector<StringC> lines;
    const size_t n = text.length();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        UCS4T c = text[static_cast<ssize_t>(i)];
        if (c != '\n' && c != '\r') {
            continue;
        }
        lines.push_back(text.substr(start, static_cast<ssize_t>(i - start)));
        if (c == '\r' && i + 1 < n && text[static_cast<ssize_t>(i + 1)] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < n) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

StringC OsiTrim(const StringC& text, const char* extra) {
    StringC set = ascii(c_blanks) + ascii(extra);
    StringC out = text;
    out.ltrim(set);
    out.rtrim(set);
    return out;
}

BooleanT OsiParseOracleRelease(const StringC& text, OsiDistributionT& facts) {
    std::vector<StringC> lines = OsiSplitLines(text);
    if (lines.empty()) {
        return false;
    }
    facts.m_description = OsiTrim(lines[0]);
    facts.m_distributorId = ascii("Oracle");
    return true;
}

BooleanT OsiParseOsRelease(const StringC& text, OsiDistributionT& facts) {
    BooleanT found = false;
    StringC like;
    StringC id;
    for (const StringC& line : OsiSplitLines(text)) {
        StringC raw;
        if (!valueAfter(line, '=', raw)) {
            continue;
        }
        const StringC key = OsiTrim(line.head(static_cast<size_t>(line.find('='))));
        const StringC value = osReleaseValue(raw);
        if (value.isEmpty()) {
            continue;
        }
        if (key == ascii("ID_LIKE")) {
            like = value;
        } else if (key == ascii("ID")) {
            id = value;
        } else if (key == ascii("PRETTY_NAME")) {
            facts.m_description = value;
            found = true;
        } else if (key == ascii("VERSION_ID")) {
            facts.m_release = value;
            found = true;
        }
    }
    if (!like.isEmpty() || !id.isEmpty()) {
        facts.m_distributorId = like.isEmpty() ? id : like;
        found = true;
    }
    return found;
}

void OsiParseLsbRelease(const StringC& text, OsiDistributionT& facts) {
    for (const StringC& line : OsiSplitLines(text)) {
        StringC raw;
        if (!valueAfter(line, ':', raw)) {
            continue;
        }
        const StringC value = OsiTrim(raw);
        if (line.startsWith(ascii("Distributor"))) {
            setIfEmpty(facts.m_distributorId, value);
        } else if (line.startsWith(ascii("Description"))) {
            setIfEmpty(facts.m_description, value);
        } else if (line.startsWith(ascii("Release"))) {
            facts.m_release = value;
        }
    }
}

void OsiParseReleaseFileLines(const StringC& first, const StringC* second,
                              OsiDistributionT& facts) {
    setIfEmpty(facts.m_description, OsiTrim(first));
    if (first.asLower().find(ascii("suse")) >= 0) {
        setIfEmpty(facts.m_distributorId, ascii("SUSE LINUX"));
        StringC version;
        if (second != nullptr && second->startsWith(ascii("VERSION")) &&
            valueAfter(*second, '=', version)) {
            setIfEmpty(facts.m_release, OsiTrim(version));
        }
        return;
    }
    const StringC word = ascii("release");
    const ssize_t at = first.find(word);
    if (at <= 0) {
        return;
    }
    StringC id = first.head(static_cast<size_t>(at))
                     .substitute(ascii(" linux "), ascii(""), true, -1, true)
                     .transform(ascii(c_blanks), ascii("    "), true);
    setIfEmpty(facts.m_distributorId, id.substitute(ascii(" "), ascii(""), true));
    const size_t after = static_cast<size_t>(at) + word.length();
    ssize_t digit = first.findAny(ascii("0123456789"), static_cast<ssize_t>(after) - 1);
    if (digit < 0) {
        return;
    }
    ssize_t end = first.find(' ', digit);
    setIfEmpty(facts.m_release,
               first.substr(static_cast<size_t>(digit), end < 0 ? -1 : end - digit));
}
