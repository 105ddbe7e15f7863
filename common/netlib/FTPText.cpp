/*
 * Reads what an FTP server answers and builds what is sent to it. Raw bytes go through
 * FTPReplyC::Feed, which cuts them into lines for AddLine; that one finds the code with
 * ftp_ParseReplyLine, gathers lines up to the closing one and leaves the reply in the public
 * fields. The other functions keep no state between calls and work on their arguments alone.
 */
#include "common/netlib/FTPText.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "common/netlib/URLC.h"

namespace {

const size_t c_lineRead = 512;
const size_t c_nameMax = 255;  // a path component's bytes on the usual file systems

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an unsigned decimal number at p; false without a digit.
bool readNumber(const std::string& p_Text, size_t& p_At, long& p_Value, long p_Limit) {
    if (p_At >= p_Text.size() || !isDigit(p_Text[p_At])) return false;
    p_Value = 0;
    while (p_At < p_Text.size() && isDigit(p_Text[p_At])) {
        p_Value = p_Value * 10 + (p_Text[p_At++] - '0');
        // Checked after each digit, so a long run of digits stops before p_Value can overflow.
        // p_At has moved by then, and a caller that reads on must reset it.
        if (p_Value > p_Limit) return false;
    }
    return true;
}

}  // namespace

// "226 Done" gives code 226, final, text "Done"; "226-Start" gives code 226, not final, text
// "-Start"; "Welcome" gives code 0 and the whole line as text.
FtpReplyLineT ftp_ParseReplyLine(const std::string& p_Line) {
    FtpReplyLineT line = {0, false, std::string()};
    size_t at = 0;
    long code = 0;
    const bool numbered = readNumber(p_Line, at, code, 99999);
    if (numbered) {
        line.m_Code = code;
    } else {
        at = 0;
    }
    if (numbered && at < p_Line.size() &&
        std::isspace(static_cast<unsigned char>(p_Line[at]))) {
        line.m_Final = true;
        line.m_Text = p_Line.substr(at + 1);
    } else {
        line.m_Text = p_Line.substr(at);
    }
    return line;
}

BooleanT FTPReplyC::AddLine(std::string p_Line) {
    while (!p_Line.empty() && (p_Line.back() == '\r' || p_Line.back() == '\n')) {
        p_Line.pop_back();
    }
    const FtpReplyLineT line = ftp_ParseReplyLine(p_Line);
    // Listing lines inside a STAT reply are searched for a size and not kept for m_Whole. A line
    // with the reply's own code passes on, as it may be the closing one.
    if (m_InStat && m_Response >= 210 && m_Response <= 219 && line.m_Code != m_Response) {
        unsigned long size = 0;
        if (ftp_StatSize(p_Line, size)) {
            m_StatSize = size;
            m_HasStatSize = true;
        }
        return 0;
    }
    // A line without a code leaves m_Response at 0, so the next line opens afresh and clears
    // m_Lines: stray text before a reply is not quoted with it.
    if (m_Response == 0) {
        m_Response = line.m_Code;
        m_Lines.clear();
    }
    Keep(p_Line);
    if (line.m_Code != m_Response || !line.m_Final) {
        return 0;  // a continuation line
    }
    // Reset before the outcome is known, so the next line opens a new reply either way. On the
    // error path the fields of the last good reply stay as they were.
    m_Response = 0;
    if (line.m_Code == 0) {
        m_Error = c_errFtpNoCode;
        return 1;
    }
    m_Error = 0;
    m_LastResponse = line.m_Code;
    m_Text = line.m_Text;
    m_Whole = m_Lines;
    return 1;
}

void FTPReplyC::Keep(const std::string& p_Line) {
    if (m_Lines.size() >= c_ftpWholeReplyMax) return;
    if (!m_Lines.empty()) m_Lines += " / ";
    m_Lines += p_Line;
    if (m_Lines.size() > c_ftpWholeReplyMax) {
        // 1021 bytes and the three dots make exactly the limit of 1024.
        m_Lines.resize(c_ftpWholeReplyMax - 3);
        m_Lines += "...";
    }
}

size_t FTPReplyC::Feed(const char* p_Data, size_t p_Size) {
    size_t replies = 0;
    for (size_t i = 0; i < p_Size; ++i) {
        // m_Partial outlives the call, so a line split between two reads is joined before it is
        // parsed.
        m_Partial += p_Data[i];
        if (p_Data[i] == '\n' || m_Partial.size() >= c_lineRead) {
            if (AddLine(m_Partial)) ++replies;
            m_Partial.clear();
        }
    }
    return replies;
}

std::string ftp_DirectoryFrom257(const std::string& p_Text) {
    size_t at = 0;
    while (at < p_Text.size() && std::isspace(static_cast<unsigned char>(p_Text[at]))) ++at;
    if (at >= p_Text.size() || p_Text[at] != '"') return std::string();
    std::string name;
    // The text "/a ""b""" reads as /a "b": each doubled quote adds one, and the lone quote at the
    // end stops the loop. Without a closing quote the rest of the text is taken.
    for (++at; at < p_Text.size(); ++at) {
        if (p_Text[at] == '"') {
            if (at + 1 < p_Text.size() && p_Text[at + 1] == '"') {
                name += '"';
                ++at;
            } else {
                break;
            }
        } else {
            name += p_Text[at];
        }
    }
    return name;
}

bool ftp_SizeFrom213(const std::string& p_Text, long long& p_Size) {
    const size_t first = p_Text.find_first_not_of(" \t");
    if (first == std::string::npos || p_Text[first] < '0' || p_Text[first] > '9') return false;
    long long size = 0;
    size_t at = first;
    for (; at < p_Text.size() && p_Text[at] >= '0' && p_Text[at] <= '9'; ++at) {
        const int digit = p_Text[at] - '0';
        // Tests before multiplying, as signed overflow is undefined. With size at
        // 922337203685477580, a last digit of 7 just fits LLONG_MAX and an 8 is refused.
        if (size > (LLONG_MAX - digit) / 10) return false;
        size = size * 10 + digit;
    }
    if (p_Text.find_first_not_of(" \t\r\n", at) != std::string::npos) return false;
    p_Size = size;
    return true;
}

// p_Text must come without its reply code, whose digits would be taken for the first number. A
// reply ending in "19,137)" gives port 19 * 256 + 137 = 5001. On failure p_Numbers may be partly
// filled.
bool ftp_ParsePassive(const std::string& p_Text, int p_Numbers[6]) {
    size_t at = 0;
    while (at < p_Text.size() && !isDigit(p_Text[at])) ++at;
    for (int i = 0; i < 6; ++i) {
        long value = 0;
        if (i > 0) {
            if (at >= p_Text.size() || p_Text[at] != ',') return false;
            ++at;
            while (at < p_Text.size() && std::isspace(static_cast<unsigned char>(p_Text[at]))) ++at;
        }
        if (!readNumber(p_Text, at, value, 255)) return false;
        p_Numbers[i] = static_cast<int>(value);
    }
    return true;
}

bool ftp_StatSize(const std::string& p_Line, unsigned long& p_Size) {
    if (p_Line.size() <= 10 || p_Line[0] != '-') return false;
    const char* rest = p_Line.c_str() + 10;
    unsigned long size = 0;
    // Skipped fields do not count, so 1 means that the size was read. The longer form goes first:
    // in " 1 1000 1000 1234" the shorter one would take the group number 1000 for the size.
    if (std::sscanf(rest, "%*s %*s %*s %lu", &size) == 1 ||
        std::sscanf(rest, "%*s %*s %lu", &size) == 1) {
        p_Size = size;
        return true;
    }
    return false;
}

bool ftp_CommandLine(const char* p_Command, const char* p_Argument, size_t p_ArgumentLength,
                     std::string& p_Line) {
    if (p_Argument != nullptr) {
        // The whole argument is checked before p_Line is touched, and by length, so that a NUL
        // inside it is found too.
        for (size_t i = 0; i < p_ArgumentLength; ++i) {
            if (p_Argument[i] == '\r' || p_Argument[i] == '\n' || p_Argument[i] == '\0') {
                return false;
            }
        }
    }
    p_Line = p_Command;
    if (p_Argument != nullptr) {
        p_Line += ' ';
        p_Line.append(p_Argument, p_ArgumentLength);
    }
    p_Line += "\r\n";
    return true;
}

std::string ftp_TraceLine(const std::string& p_Line) {
    if (p_Line.size() >= 4 && strncasecmp(p_Line.c_str(), "PASS", 4) == 0 &&
        (p_Line.size() == 4 || p_Line[4] == ' ' || p_Line[4] == '\r')) {
        return "PASS ****";
    }
    std::string line = p_Line;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

std::string ftp_ToPath(const std::string& p_Path) {
    return !p_Path.empty() && p_Path[0] == '/' ? p_Path.substr(1) : p_Path;
}

std::string ftp_PartName(const std::string& p_Path, const std::string& p_Tag) {
    const size_t slash = p_Path.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name = p_Path.substr(base);
    const std::string tail = (p_Tag.empty() ? std::string() : "." + p_Tag) + ".part";
    // With a 16-digit mark the tail is 22 bytes, which leaves room for 232. A longer name becomes
    // its first 215 bytes, a dot and 16 digits, and the whole is 1 + 232 + 22 = 255.
    const size_t room = c_nameMax - 1 - tail.size();
    if (name.size() > room) {
        // FNV-1a over the whole name: the cut name stays this copy's.
        uint64_t digest = 14695981039346656037ull;
        for (const char c : name) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
        name = name.substr(0, room - 17) + "." + hex;
    }
    return p_Path.substr(0, base) + "." + name + tail;
}

std::string ftp_GetPath(const char* p_Path) {
    // The '/' that joins the path to the host is dropped before decoding:
    // an escaped one ("%2F") is a name's.
    const char* path = p_Path != nullptr && *p_Path == '/' ? p_Path + 1 : p_Path;
    // The decoded buffer is owned here and freed on return, after its text was copied into the
    // result. "/%2Fsrv" gives "/srv".
    std::unique_ptr<char[]> decoded(URLC::URLUnEscape(path));
    return decoded.get();
}

namespace {

// Only the reply is lowered, so the phrases passed in must be in lower case to match.
bool saysAny(const std::string& p_Reply, std::initializer_list<const char*> p_Words) {
    std::string text = p_Reply;
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* words : p_Words) {
        if (text.find(words) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

bool ftp_SaysNoSuchFile(long p_Code, const std::string& p_Reply) {
    return p_Code == 550 &&
           saysAny(p_Reply, {"no such file", "not found", "does not exist", "doesn't exist",
                             "could not get file size", "can't check for file existence",
                             "is not retrievable", "rnfr command failed"});
}

bool ftp_SaysNotAllowed(long p_Code, const std::string& p_Reply) {
    // These two codes are enough by themselves; other 5yz replies need one of the phrases.
    if (p_Code == 502 || p_Code == 504) return true;
    return p_Code / 100 == 5 &&
           saysAny(p_Reply, {"permission denied", "not permitted", "not allowed", "not enough privileges",
                             "prohibited", "may not", "are not authorized"});
}
