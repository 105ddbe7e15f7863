/*
 * Checks and percent-encodes the parts of a server URL byte by byte in their UTF-8 form. Each text
 * is copied to a std::string, and the encoders turn their result back into a StringC. The encoders
 * share one loop and differ in the bytes they keep. A folder has its '%' encoded before it joins a
 * URL; the path encoder keeps '%', so it can then run over the whole URL without escaping twice.
 */
#include "lkilib/LkiUrlText.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

std::string bytesOf(const StringC& p_Text) {
    const UTF8T* p = p_Text.utf8();
    std::string out(reinterpret_cast<const char*>(p), p_Text.utf8Bytes());
    p_Text.utf8Release(p);
    return out;
}

StringC textOf(const std::string& p_Bytes) {
    return StringC(p_Bytes.data(), p_Bytes.size(), StringC::CC_UTF8);
}

bool isControl(unsigned char p_Byte) { return p_Byte < 0x20 || p_Byte == 0x7F; }

bool keptInPath(unsigned char p_Byte) {
    return !isControl(p_Byte) && p_Byte != ' ' && p_Byte != '?' && p_Byte != '#';
}

// Where a leading "%2F" (after at most one '/') ends, or 0 without one.
size_t rootEscapeEnd(const std::string& p_Text) {
    // The offset is 1 after a leading '/', so "/%2Fetc" gives 4, "%2fetc" gives 3 and "a%2F" gives
    // 0.
    const size_t at = !p_Text.empty() && p_Text[0] == '/' ? 1 : 0;
    const bool escaped = p_Text.size() >= at + 3 && p_Text[at] == '%' && p_Text[at + 1] == '2' &&
                         (p_Text[at + 2] == 'F' || p_Text[at + 2] == 'f');
    return escaped ? at + 3 : 0;
}

// The bytes from p_From on encoded, the ones before it kept as they are.
template <typename KeepT>
StringC encode(const StringC& p_Text, KeepT p_Keep, size_t p_From = 0) {
    static const char c_hex[] = "0123456789ABCDEF";
    const std::string bytes = bytesOf(p_Text);
    std::string out = bytes.substr(0, p_From);
    for (const char c : bytes.substr(out.size())) {
        // Unsigned, so that bytes from 0x80 up give a valid index into c_hex: 0xC3 becomes "%C3".
        const unsigned char byte = static_cast<unsigned char>(c);
        if (p_Keep(byte)) {
            out += c;
        } else {
            out += '%';
            out += c_hex[byte >> 4];
            out += c_hex[byte & 0x0F];
        }
    }
    return textOf(out);
}

}  // namespace

namespace lki_UrlText {

BooleanT IsValidHost(const StringC& p_Host) {
    for (const char c : bytesOf(p_Host)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (isControl(byte) || byte == ' ' || std::strchr("/@?#", c) != nullptr) {
            return 0;
        }
    }
    return 1;
}

BooleanT IsValidPort(const StringC& p_Port) {
    const std::string port = bytesOf(p_Port);
    if (port.empty()) {
        return 1;
    }
    // The limit of five digits keeps std::stol from overflowing. "70000" gets past it and fails
    // the range test below; "00080" passes as 80.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const long value = std::stol(port);
    return value >= 1 && value <= 65535 ? 1 : 0;
}

StringC EncodeUserInfo(const StringC& p_User) {
    return encode(p_User, [](unsigned char p_Byte) {
        // strchr also finds the terminating zero, hence the separate test for a zero byte.
        return (p_Byte < 0x80 && std::isalnum(p_Byte)) ||
               (p_Byte != 0 && std::strchr("-._~!$&'()*+,;=", p_Byte) != nullptr);
    });
}

StringC EncodePathText(const StringC& p_Text) { return encode(p_Text, keptInPath); }

StringC EncodeFolderText(const StringC& p_Text) {
    // "50% off" becomes "50%25%20off"; in "%2Fa%2Fb" only the first escape is kept, giving
    // "%2Fa%252Fb".
    return encode(
        p_Text, [](unsigned char p_Byte) { return keptInPath(p_Byte) && p_Byte != '%'; },
        rootEscapeEnd(bytesOf(p_Text)));
}

}  // namespace lki_UrlText
