/*
 * Supplies the text handling of the index lines: copies, comparison without case, quoting, number
 * reading and variable expansion. FormLength and AppendForm both choose between the plain and the
 * quoted form through IsPlain, so a caller can measure a text first and append it later. Expand
 * sends its input through DropSecretReferences before the variable list sees it. Character tests
 * are ASCII only and do not depend on the locale.
 */
#include "weblib/WebText.h"

#include <cstring>

#include "sxklib/sxk_VariableListC.h"

namespace webtext {

namespace {

char Lower(char p_c) { return (p_c >= 'A' && p_c <= 'Z') ? static_cast<char>(p_c + 32) : p_c; }

bool IsLetter(char p_c) { return (p_c >= 'a' && p_c <= 'z') || (p_c >= 'A' && p_c <= 'Z'); }

bool IsNameChar(char p_c) { return IsLetter(p_c) || (p_c >= '0' && p_c <= '9') || p_c == '_'; }

// An empty text counts as plain and is therefore written as nothing, not as a pair of quotes. An
// underscore, a slash or a space is enough to force quotes.
bool IsPlain(const char* p_s) {
    for (const char* p = p_s; *p != '\0'; ++p) {
        if (!IsLetter(*p) && !(*p >= '0' && *p <= '9') && *p != '.') return false;
    }
    return true;
}

// The escaped form without quotes (StrCExp reads it back).
void AppendEscaped(std::string& p_Out, const char* p_s) {
    static const char c_octal[] = "01234567";
    // Read as unsigned bytes, values from 0x80 up do not fall below 0x20, so UTF-8 text passes
    // through unescaped.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(p_s); *p != 0; ++p) {
        switch (*p) {
            case '\n': p_Out += "\\n"; break;
            case '\t': p_Out += "\\t"; break;
            case '\r': p_Out += "\\r"; break;
            case '\v': p_Out += "\\v"; break;
            case '\b': p_Out += "\\b"; break;
            case '\f': p_Out += "\\f"; break;
            case '"': p_Out += "\\\""; break;
            case '\\': p_Out += "\\\\"; break;
            default:
                if (*p < 0x20 || *p == 0x7F) {
                    // All three octal digits are written, so that a digit following in the text
                    // stays outside the escape: byte 0x01 before '7' becomes \0017.
                    p_Out += '\\';
                    p_Out += c_octal[(*p >> 6) & 7];
                    p_Out += c_octal[(*p >> 3) & 7];
                    p_Out += c_octal[*p & 7];
                } else {
                    p_Out += static_cast<char>(*p);
                }
        }
    }
}

// Must stay in step with AppendEscaped: an 'a', a tab and a 'b' count 1 + 2 + 1 = 4. The loop
// stops before the zero byte, which strchr would otherwise find in its list.
size_t EscapedLength(const char* p_s) {
    size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(p_s); *p != 0; ++p) {
        if (strchr("\n\t\r\v\b\f\"\\", *p) != nullptr) {
            n += 2;
        } else if (*p < 0x20 || *p == 0x7F) {
            n += 4;
        } else {
            n += 1;
        }
    }
    return n;
}

}  // namespace

char* Dup(const char* p_s) {
    if (p_s == nullptr) return nullptr;
    const size_t n = strlen(p_s);
    char* copy = new char[n + 1];
    memcpy(copy, p_s, n + 1);
    return copy;
}

void Assign(char*& p_pTarget, const char* p_s) {
    // Copying before freeing lets p_s point into the old text.
    char* copy = Dup(p_s);
    delete[] p_pTarget;
    p_pTarget = copy;
}

bool IEqual(const char* p_a, const char* p_b) {
    if (p_a == nullptr || p_b == nullptr) return p_a == p_b;
    while (*p_a != '\0' && Lower(*p_a) == Lower(*p_b)) {
        ++p_a;
        ++p_b;
    }
    // Both texts must end here: "key" against "keys" leaves the loop with an 's' still unread and
    // is unequal.
    return *p_a == '\0' && *p_b == '\0';
}

bool IStarts(const char* p_s, const char* p_prefix) {
    if (p_s == nullptr || p_prefix == nullptr) return false;
    for (; *p_prefix != '\0'; ++p_s, ++p_prefix) {
        if (*p_s == '\0' || Lower(*p_s) != Lower(*p_prefix)) return false;
    }
    return true;
}

bool IsBlank(char p_c) {
    return p_c == ' ' || p_c == '\t' || p_c == '\r' || p_c == '\n' || p_c == '\v' ||
           p_c == '\f';
}

std::string TrimRight(const char* p_s) {
    if (p_s == nullptr) return std::string();
    size_t n = strlen(p_s);
    while (n > 0 && IsBlank(p_s[n - 1])) --n;
    return std::string(p_s, n);
}

size_t FormLength(const char* p_s) {
    if (p_s == nullptr) return 0;
    // The 2 is for the quotes: "a b" needs 3 + 2 = 5 characters, while 5.1 is plain and needs 3.
    return IsPlain(p_s) ? strlen(p_s) : EscapedLength(p_s) + 2;
}

void AppendForm(std::string& p_Out, const char* p_s) {
    if (p_s == nullptr) return;
    if (IsPlain(p_s)) {
        p_Out += p_s;
        return;
    }
    p_Out += '"';
    AppendEscaped(p_Out, p_s);
    p_Out += '"';
}

bool WriteText(FILE* p_fp, const char* p_s, bool p_bEscape) {
    if (p_s == nullptr) return true;
    if (!p_bEscape) return fputs(p_s, p_fp) >= 0 || *p_s == '\0';
    std::string out;
    for (const char* p = p_s; *p != '\0'; ++p) {
        // The text a$b% goes out as a$$b$%.
        if (*p == '$' || *p == '%') out += '$';
        out += *p;
    }
    return fwrite(out.data(), 1, out.size(), p_fp) == out.size();
}

bool ReadUnsigned(const char* p_s, unsigned long long p_nMax, unsigned long long& p_nOut) {
    p_nOut = 0;
    if (p_s == nullptr) return false;
    while (IsBlank(*p_s)) ++p_s;
    if (!(*p_s >= '0' && *p_s <= '9')) return false;
    unsigned long long value = 0;
    for (; *p_s >= '0' && *p_s <= '9'; ++p_s) {
        const unsigned digit = static_cast<unsigned>(*p_s - '0');
        // The limit is tested before multiplying, since a test afterwards could meet a wrapped
        // value. With a maximum of 255, 25 followed by 5 passes because (255 - 5) / 10 is 25;
        // followed by 6 it fails because the quotient is 24.
        if (value > (p_nMax - digit) / 10) return false;
        value = value * 10 + digit;
    }
    p_nOut = value;
    return true;
}

bool IsSecretName(const char* p_sName) {
    if (p_sName == nullptr) return false;
    for (const char* word : {"password", "key", "authentication"}) {
        // The words are looked for at each position, so they count inside longer names too:
        // "Monkey" matches through "key".
        for (const char* p = p_sName; *p != '\0'; ++p) {
            if (IStarts(p, word)) return true;
        }
    }
    return false;
}

std::string DropSecretReferences(const char* p_s, bool p_bOld) {
    std::string out;
    if (p_s == nullptr) return out;
    const std::string text(p_s);
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        // Escapes are tested first and copied as pairs; otherwise the second '$' of "$$(Password)"
        // would be taken as the start of a reference.
        if ((c == '$' && (next == '$' || next == '%')) || (c == '%' && next != '\0')) {
            out.append(text, i, 2);
            i += 2;
        } else if (c == '$' && (next == '(' || (p_bOld && IsLetter(next)))) {
            size_t j = i + 1;
            const bool paren = next == '(';
            if (paren) {
                ++j;
                if (j < n && text[j] == '~') ++j;
            }
            const size_t nameStart = j;
            while (j < n && IsNameChar(text[j])) ++j;
            const std::string name = text.substr(nameStart, j - nameStart);
            // The closing parenthesis is optional, so an unfinished "$(key" at the end of the text
            // is dropped as well. For any other name the whole span from the '$' is copied
            // unchanged.
            if (paren && j < n && text[j] == ')') ++j;
            if (!IsSecretName(name.c_str())) out.append(text, i, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string JoinPath(const char* p_dir, const char* p_name) {
    std::string out = p_dir != nullptr ? p_dir : "";
    if (!out.empty() && out.back() != '/') out += '/';
    if (p_name != nullptr) out += p_name;
    return out;
}

char* Expand(const char* p_s, bool p_bSlashes, bool p_bOld) {
    if (p_s == nullptr) return nullptr;
    const std::string safe = DropSecretReferences(p_s, p_bOld);
    sxk_VariableListC vars;
    return vars.ExpandPath(safe.c_str(), p_bSlashes, nullptr, p_bOld);
}

}  // namespace webtext
