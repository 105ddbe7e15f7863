#include "loglib/log_SecureURL.h"

#include <cstring>

namespace {

bool endsAuthority(char c) {
    return c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The password span [*p_From, *p_To) of the URL whose "://" starts at p_At,
// looking no further than p_End; false when it has none.
bool passwordSpan(const std::string& p_Text, size_t p_At, size_t p_End, size_t* p_From,
                  size_t* p_To) {
    const size_t start = p_At + 3;
    size_t end = start;
    while (end < p_End && !endsAuthority(p_Text[end])) {
        ++end;
    }
    size_t at = end;
    while (at > start && p_Text[at - 1] != '@') {
        --at;
    }
    if (at == start || at == end) {
        return false;  // no '@', or no host after the user information
    }
    --at;
    const void* colon = std::memchr(p_Text.data() + start, ':', at - start);
    if (colon == nullptr) {
        return false;
    }
    *p_From = static_cast<size_t>(static_cast<const char*>(colon) - p_Text.data());
    *p_To = at;
    return true;
}

StringC fromBytes(const std::string& p_Bytes) {
    return StringC(p_Bytes.data(), p_Bytes.size(), StringC::CC_UTF8);
}

std::string toBytes(const StringC& p_Text) {
    const UTF8T* bytes = p_Text.utf8();
    std::string out(reinterpret_cast<const char*>(bytes), p_Text.utf8Bytes());
    p_Text.utf8Release(bytes);
    return out;
}

}  // namespace

void log_RmPasswdBytes(std::string& p_Segment) {
    if (p_Segment.compare(0, 3, "://") != 0) {
        return;
    }
    size_t from = 0;
    size_t to = 0;
    if (passwordSpan(p_Segment, 0, p_Segment.size(), &from, &to)) {
        p_Segment.erase(from, to - from);
    }
}

void log_SecureURLBytes(std::string& p_Text) {
    // A removal stays inside its authority, which holds no '/': the later
    // "://" are found in the original text, and the kept pieces are copied
    // once (linear in the text however many URLs it holds).
    std::string out;
    size_t kept = 0;
    size_t pos = 0;
    while ((pos = p_Text.find("://", pos)) != std::string::npos) {
        size_t end = p_Text.find('/', pos + 3);
        size_t from = 0;
        size_t to = 0;
        if (passwordSpan(p_Text, pos, end == std::string::npos ? p_Text.size() : end, &from, &to)) {
            if (kept == 0) {
                out.reserve(p_Text.size());
            }
            out.append(p_Text, kept, from - kept);
            kept = to;
        }
        pos += 2;
    }
    if (kept != 0) {
        out.append(p_Text, kept, std::string::npos);
        p_Text.swap(out);
    }
}

StringC log_RmPasswd(StringC p_Segment) {
    std::string bytes = toBytes(p_Segment);
    log_RmPasswdBytes(bytes);
    return fromBytes(bytes);
}

StringC log_SecureURLString(StringC p_Text) {
    std::string bytes = toBytes(p_Text);
    log_SecureURLBytes(bytes);
    return fromBytes(bytes);
}
