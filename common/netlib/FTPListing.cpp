/*
 * Turns a server's directory listing into file and folder names for a sink. Bytes enter through
 * Feed, which gathers them in m_line up to a line feed; Line then tries the DOS form, after it the
 * Unix form, checks the name and hands it on. The sink's answer can set m_stopped, after which
 * Feed and Finish do nothing. Finish must follow the last Feed, or a final line without a line
 * feed is lost.
 */
#include "common/netlib/FTPListing.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/Sys8C.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A cursor over one line's white-space separated tokens.
class TokensC {
public:
    // The cursor keeps a reference, so the line must outlive it.
    explicit TokensC(const std::string& p_Line) : m_Line(p_Line), m_At(0) {}
    bool Next(std::string& p_Token) {
        while (m_At < m_Line.size() && isBlank(m_Line[m_At])) ++m_At;
        const size_t start = m_At;
        while (m_At < m_Line.size() && !isBlank(m_Line[m_At])) ++m_At;
        p_Token = m_Line.substr(start, m_At - start);
        return !p_Token.empty();
    }
    // Checks the form only, an optional sign and then digits, and computes no value, so a size of
    // any length passes. A token that fails is consumed all the same.
    bool NextInteger() {
        std::string token;
        if (!Next(token)) return false;
        size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
        if (i >= token.size()) return false;
        for (; i < token.size(); ++i) {
            if (token[i] < '0' || token[i] > '9') return false;
        }
        return true;
    }
    // Inner blanks stay, so a name such as "my file.txt" comes out in one piece.
    std::string Rest() {
        while (m_At < m_Line.size() && isBlank(m_Line[m_At])) ++m_At;
        return m_Line.substr(m_At);
    }

private:
    const std::string& m_Line;
    size_t m_At;
};

std::string trimmed(const std::string& p_Text) {
    size_t start = 0;
    while (start < p_Text.size() && (p_Text[start] == ' ' || p_Text[start] == '\t')) ++start;
    size_t end = p_Text.size();
    while (end > start && isBlank(p_Text[end - 1])) --end;
    return p_Text.substr(start, end - start);
}

// A name must stand for one entry of the listed folder: "." and ".." would mean the folder itself
// or its parent, and a '/' would lead into another one.
bool acceptable(const std::string& p_Name) {
    return !p_Name.empty() && p_Name != "." && p_Name != ".." &&
           p_Name.find('/') == std::string::npos && p_Name.find('\0') == std::string::npos;
}

bool dosLine(const std::string& p_Line, std::string& p_Name, bool& p_IsDir) {
    int a, b, c, d, e;
    // "01-23-24 10:15AM 1234 a b.txt" gives the five numbers, as the scan ends before "AM". Below,
    // date and time are skipped, 1234 passes as the integer and "a b.txt" is left as the name.
    if (std::sscanf(p_Line.c_str(), "%d-%d-%d %d:%d", &a, &b, &c, &d, &e) != 5) return false;
    const size_t dir = p_Line.find("<DIR>");
    if (dir != std::string::npos) {
        p_IsDir = true;
        p_Name = p_Line.substr(dir + 5);
        return true;
    }
    TokensC tokens(p_Line);
    std::string skipped;
    if (!tokens.Next(skipped) || !tokens.Next(skipped) || !tokens.NextInteger()) return false;
    p_IsDir = false;
    p_Name = tokens.Rest();
    return !p_Name.empty();
}

bool unixLine(const std::string& p_Line, std::string& p_Name, bool& p_IsDir) {
    TokensC tokens(p_Line);
    std::string permissions, skipped;
    // Eight columns come before the name. In "drwxr-xr-x 2 ftp ftp 4096 Jan 5 10:15 my docs" the
    // integers are 2, 4096 and 5, and "my docs" remains.
    if (!tokens.Next(permissions) || !tokens.NextInteger() || !tokens.Next(skipped) ||
        !tokens.Next(skipped) || !tokens.NextInteger() || !tokens.Next(skipped) ||
        !tokens.NextInteger() || !tokens.Next(skipped)) {
        return false;
    }
    p_Name = tokens.Rest();
    if (p_Name.empty()) return false;
    p_IsDir = permissions[0] == 'd';
    if (permissions[0] == 'l') {
        const size_t arrow = p_Name.find(" -> ");
        if (arrow != std::string::npos) p_Name.erase(arrow);
    }
    return true;
}

}  // namespace

bool ftp_ParseListingLine(const std::string& p_Line, std::string& p_Name, bool& p_IsDir) {
    if (!dosLine(p_Line, p_Name, p_IsDir) && !unixLine(p_Line, p_Name, p_IsDir)) return false;
    p_Name = trimmed(p_Name);
    return acceptable(p_Name);
}

void ftp_ParseListingText(const std::string& p_Text, FileListSinkI* p_Sink) {
    FTPListingReaderC reader(p_Sink);
    reader.Feed(p_Text.data(), p_Text.size());
    reader.Finish();
}

void FTPListingReaderC::Feed(const char* p_Data, size_t p_Size) {
    const char* end = p_Data + p_Size;
    while (p_Data < end && !m_stopped) {
        const char* eol = static_cast<const char*>(std::memchr(p_Data, '\n', static_cast<size_t>(end - p_Data)));
        const char* stop = eol != nullptr ? eol : end;
        const size_t n = static_cast<size_t>(stop - p_Data);
        // m_overlong stays set across calls until the line feed comes, so the tail of a long line
        // is not read as a line of its own.
        if (m_overlong || m_line.size() + n > c_maxLine) {
            m_overlong = true;
            m_line.clear();
        } else {
            m_line.append(p_Data, n);
        }
        if (eol == nullptr) return;
        Line();
        p_Data = eol + 1;
    }
}

void FTPListingReaderC::Finish() {
    if (!m_stopped) Line();
}

void FTPListingReaderC::Line() {
    const bool skip = m_overlong;
    const std::string line = trimmed(m_line);
    // Both are reset before any return, so a skipped line leaves nothing behind for the next.
    m_line.clear();
    m_overlong = false;
    std::string name;
    bool isDir = false;
    if (skip || line.empty() || !ftp_ParseListingLine(line, name, isDir)) return;
    // The name as the system encoding reads it must pass again: bytes
    // that do not decode may leave it empty.
    const StringC text(name.data(), name.size(), StringC::CC_SYS8);
    const Sys8C bytes(text);
    if (!acceptable(std::string(bytes.value(), bytes.bytes()))) return;
    FileNameC* file = new FileNameC(text);
    const FileListSinkI::ActionT action = isDir ? m_sink->addDir(file) : m_sink->addFile(file);
    // Prune only declines to enter a folder, which a flat listing never
    // does; Ascend and Abort end it.
    if (action != FileListSinkI::Continue && action != FileListSinkI::Prune) m_stopped = true;
}
