#include "common/cmnlib/CmnControls.h"

namespace {

const char c_hex[] = "0123456789abcdef";

bool isC0(unsigned char p_Byte) { return p_Byte < 0x20 || p_Byte == 0x7F; }

// Whether the bytes at p_At begin a C1 character (0xC2 0x80-0x9F).
bool isC1(const std::string& p_Text, size_t p_At) {
    return static_cast<unsigned char>(p_Text[p_At]) == 0xC2 && p_At + 1 < p_Text.size() &&
           (static_cast<unsigned char>(p_Text[p_At + 1]) & 0xE0) == 0x80;
}

void appendHex(std::string& p_Out, unsigned char p_Byte) {
    p_Out += c_hex[p_Byte >> 4];
    p_Out += c_hex[p_Byte & 0x0F];
}

void appendC0(std::string& p_Out, unsigned char p_Byte) {
    switch (p_Byte) {
    case '\n': p_Out += "\\n"; return;
    case '\r': p_Out += "\\r"; return;
    case '\t': p_Out += "\\t"; return;
    default:
        p_Out += "\\x";
        appendHex(p_Out, p_Byte);
    }
}

}  // namespace

bool CmnHasControls(const std::string& p_Text) {
    for (size_t i = 0; i < p_Text.size(); ++i) {
        if (isC0(static_cast<unsigned char>(p_Text[i])) || isC1(p_Text, i)) return true;
    }
    return false;
}

std::string CmnEscapeControls(const std::string& p_Text) {
    if (!CmnHasControls(p_Text)) return p_Text;
    std::string out;
    out.reserve(p_Text.size() + 16);
    for (size_t i = 0; i < p_Text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(p_Text[i]);
        if (isC0(byte)) {
            appendC0(out, byte);
        } else if (isC1(p_Text, i)) {
            out += "\\u00";
            appendHex(out, static_cast<unsigned char>(p_Text[++i]));
        } else {
            out += p_Text[i];
        }
    }
    return out;
}
