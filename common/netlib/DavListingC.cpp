#include "common/netlib/DavListingC.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <utf8.h>

#include "common/file/FileNameC.h"
#include "common/netlib/DavResourceType.h"
#include "common/netlib/URLC.h"

namespace {

// Without a declaration in the first megabyte the answer has none worth
// waiting for.
constexpr size_t c_maxPrologue = 1 << 20;

std::string trimAddress(const std::string& a) {
    size_t b = 0, e = a.size();
    while (b < e && (a[b] == ' ' || a[b] == '\t')) ++b;
    while (e > b && strchr("/ \r\t\n", a[e - 1]) != nullptr) --e;
    return a.substr(b, e - b);
}

void appendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text with its XML references decoded (the five named ones and
// character references); false for a reference the text cannot hold (an
// unknown name, NUL, a value beyond Unicode, a surrogate).
bool decodeReferences(const std::string& text, std::string& out) {
    static const struct {
        const char* name;
        char c;
    } c_named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(';', i);
        if (end == std::string::npos || end - i > 12) return false;
        const std::string ref = text.substr(i + 1, end - i - 1);
        i = end;
        if (!ref.empty() && ref[0] == '#') {
            const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
            const std::string digits = ref.substr(hex ? 2 : 1);
            if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                                      std::string::npos) {
                return false;
            }
            const unsigned long c = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
            if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
            appendUtf8(out, c);
            continue;
        }
        bool known = false;
        for (const auto& n : c_named) {
            if (ref == n.name) {
                out += n.c;
                known = true;
            }
        }
        if (!known) return false;
    }
    return true;
}

// The text of an href: character data with its references decoded, CDATA
// sections as they stand; false for a reference the text cannot hold or a
// section without its end.
bool hrefText(const std::string& raw, std::string& out) {
    static const std::string c_open = "<![CDATA[", c_close = "]]>";
    out.clear();
    for (size_t at = 0; at <= raw.size();) {
        const size_t section = raw.find(c_open, at);
        std::string part;
        if (!decodeReferences(raw.substr(at, section == std::string::npos ? std::string::npos : section - at), part)) {
            return false;
        }
        out += part;
        if (section == std::string::npos) return true;
        const size_t end = raw.find(c_close, section + c_open.size());
        if (end == std::string::npos) return false;
        out.append(raw, section + c_open.size(), end - section - c_open.size());
        at = end + c_close.size();
    }
    return true;
}

// A control character in UTF-8 text: C0, DEL or C1 (U+0080 to U+009F).
bool hasControl(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            return true;
        }
    }
    return false;
}

}  // namespace

DavListingC::DavListingC(FileListSinkI* sink, size_t max_bytes) : m_sink(sink), m_maxBytes(max_bytes) {}

bool DavListingC::Feed(const char* data, size_t n) {
    if (m_tooLarge || m_entryTooLarge) return false;
    m_total += n;
    if (m_maxBytes != 0 && m_total > m_maxBytes) {
        m_tooLarge = true;
        m_text.clear();
        return false;
    }
    if (m_stopped) return true;
    for (size_t i = 0; i < n; ++i) {
        if (data[i] != '\r' && data[i] != '\n') m_text += data[i];
    }
    if (!m_prefixKnown) FindPrefix(false);
    if (m_prefixKnown) Scan();
    return !m_entryTooLarge;
}

void DavListingC::Finish() {
    if (m_stopped || m_tooLarge || m_entryTooLarge) return;
    if (!m_prefixKnown) FindPrefix(true);
    if (m_prefixKnown) Scan();
    m_text.clear();
}

void DavListingC::FindPrefix(bool final) {
    static const std::string c_decl = "=\"DAV:\"";
    const size_t decl = m_text.find(c_decl, m_searchFrom);
    std::string p;
    if (decl != std::string::npos) {
        const size_t colon = m_text.rfind(':', decl);
        if (colon != std::string::npos) p = m_text.substr(colon + 1, decl - colon - 1);
        // The scan starts at the declaration.
        m_text.erase(0, decl);
    } else if (final || m_text.size() > c_maxPrologue) {
        p = "DAV";
    } else {
        // The next piece is searched from where a declaration could start.
        m_searchFrom = m_text.size() >= c_decl.size() ? m_text.size() - c_decl.size() + 1 : 0;
        return;
    }
    m_prefixKnown = true;
    m_start = "<" + p + ":response";
    m_end = "</" + p + ":response>";
    m_hrefStart = "<" + p + ":href>";
    m_hrefEnd = "</" + p + ":href>";
}

void DavListingC::Scan() {
    size_t at = 0;
    while (!m_stopped) {
        const size_t s = m_text.find(m_start, at);
        if (s == std::string::npos) {
            // Keep what could begin a start marker.
            const size_t keep = m_start.size() - 1;
            m_text.erase(0, m_text.size() > keep ? m_text.size() - keep : 0);
            m_endFrom = 0;
            return;
        }
        // An unfinished response is searched on from where its end could
        // start, never again from its start.
        const size_t e = m_text.find(m_end, std::max(s, m_endFrom));
        m_endFrom = 0;
        if ((e == std::string::npos ? m_text.size() : e) - s > c_maxResponse) {
            m_entryTooLarge = true;
            m_text.clear();
            return;
        }
        if (e == std::string::npos) {
            m_text.erase(0, s);
            m_endFrom = m_text.size() >= m_end.size() ? m_text.size() - m_end.size() + 1 : 0;
            return;
        }
        Member(m_text.substr(s, e - s));
        at = e + m_end.size();
    }
    m_text.clear();
}

void DavListingC::Member(const std::string& response) {
    std::string raw;
    const size_t h = response.find(m_hrefStart);
    const size_t he = h == std::string::npos ? h : response.find(m_hrefEnd, h);
    if (he != std::string::npos) raw = response.substr(h + m_hrefStart.size(), he - h - m_hrefStart.size());
    std::string address;
    const bool decoded = hrefText(raw, address);
    address = trimAddress(address);
    const bool isDir = DavNamesCollection(response);
    if (!m_haveBase) {
        m_base = address;
        m_haveBase = true;
        return;
    }
    if (!decoded || address.size() <= m_base.size() || address.compare(0, m_base.size(), m_base) != 0) return;
    size_t from = m_base.size();
    while (from < address.size() && address[from] == '/') ++from;
    std::unique_ptr<char[]> unescaped(URLC::URLUnEscape(address.c_str() + from));
    const std::string member = unescaped ? unescaped.get() : "";
    // One name of this collection: no deeper path, no escaped NUL (which
    // would cut the name short), no "." or "..", nothing but UTF-8, and no
    // control character (a line feed would make one name two lines).
    if (member.empty() || member == "." || member == ".." || member.find('/') != std::string::npos ||
        strcasestr(address.c_str() + from, "%00") != nullptr || !utf8::is_valid(member.begin(), member.end()) ||
        hasControl(member)) {
        return;
    }
    FileNameC* name = new FileNameC(StringC(member.c_str(), StringC::CC_UTF8));
    const FileListSinkI::ActionT a = isDir ? m_sink->addDir(name) : m_sink->addFile(name);
    // Prune only declines to enter a directory, which a listing never does.
    if (a != FileListSinkI::Continue && a != FileListSinkI::Prune) m_stopped = true;
}
