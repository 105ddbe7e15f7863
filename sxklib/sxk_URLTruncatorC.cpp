/*
 * Shortens a URL to a byte width in up to two steps. Truncate splits the text into the three part
 * members, dropFolders removes leading folders, and shortenFile cuts the file name if the result
 * is still too wide. Both helpers read those members, so they must be filled first.
 */
#include "sxklib/sxk_URLTruncatorC.h"

#include <cstring>

namespace {

// Appends piece, cut so that out never grows beyond limit bytes.
void appendWithin(std::string& out, const std::string& piece, size_t limit) {
    // The subtraction below is unsigned and would wrap if out were longer than limit.
    if (out.size() >= limit) return;
    out.append(piece, 0, limit - out.size());
}

}  // namespace

sxk_StringTruncatorI* sxk_URLTruncatorC::getInstance() {
    static sxk_URLTruncatorC* instance = new sxk_URLTruncatorC();
    return instance;
}

sxk_URLTruncatorC::~sxk_URLTruncatorC() {}

std::string sxk_URLTruncatorC::dropFolders(size_t n, int width) const {
    std::string result;
    size_t pos = 0;
    for (;;) {
        const size_t slash = m_sInBetween.find('/', pos);
        if (slash == std::string::npos) break;
        pos = slash + 1;
        result.clear();
        appendWithin(result, m_sProtocolHost, n);
        appendWithin(result, c_sInterval, n);
        appendWithin(result, m_sInBetween.substr(pos), n);
        appendWithin(result, m_sFileString, n);
        if (width >= 0 && result.size() <= static_cast<size_t>(width)) break;
    }
    return result;
}

std::string sxk_URLTruncatorC::shortenFile(int width) const {
    const size_t dot = m_sFileString.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : m_sFileString.substr(dot);
    // Two intervals are 8 bytes, while ".../" and "..." take 7, so the result stays below width.
    // With a 9-byte host part, ".txt" and width 24, room is 3 and the result has at most 23 bytes.
    const long room = static_cast<long>(width) - static_cast<long>(m_sProtocolHost.size()) -
                      2 * static_cast<long>(std::strlen(c_sInterval)) -
                      static_cast<long>(ext.size());
    if (room > 0) {
        return m_sProtocolHost + c_sInterval + m_sFileString.substr(0, room) + "..." + ext;
    }
    // No room for the name, so the host part loses its end instead; the result is then width - 1
    // bytes long.
    const size_t cut = static_cast<size_t>(4 - room);
    if (m_sProtocolHost.size() <= cut) return std::string();
    return m_sProtocolHost.substr(0, m_sProtocolHost.size() - cut) + c_sInterval + c_sInterval +
           "..." + ext;
}

void sxk_URLTruncatorC::Truncate(const char* text, char* buffer, int width) {
    if (buffer == nullptr) return;
    if (text == nullptr) {
        buffer[0] = '\0';
        return;
    }
    const size_t n = std::strlen(text);
    const std::string in(text, n);
    const size_t sep = in.find(c_sSeparator);
    // Adding 3 skips "://", whose own slashes would otherwise end the host.
    const size_t host_end = sep == std::string::npos ? sep : in.find('/', sep + 3);
    const size_t last = in.rfind('/');
    if ((width >= 0 && n <= static_cast<size_t>(width)) || host_end == std::string::npos ||
        last == host_end) {
        std::memcpy(buffer, text, n + 1);
        return;
    }
    m_sProtocolHost = in.substr(0, host_end + 1);
    m_sFileString = in.substr(last + 1);
    m_sInBetween = in.substr(host_end + 1, last - host_end);

    std::string result = dropFolders(n, width);
    if (width < 0 || result.size() > static_cast<size_t>(width)) {
        const std::string shorter = shortenFile(width);
        // An empty answer means that even the host part was too short to cut, so the dropFolders
        // result stays.
        if (!shorter.empty()) result = shorter;
    }
    std::memcpy(buffer, result.c_str(), result.size() + 1);
}
