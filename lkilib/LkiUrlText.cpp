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

template <typename KeepT>
StringC encode(const StringC& p_Text, KeepT p_Keep) {
    static const char c_hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytesOf(p_Text)) {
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
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const long value = std::stol(port);
    return value >= 1 && value <= 65535 ? 1 : 0;
}

StringC EncodeUserInfo(const StringC& p_User) {
    return encode(p_User, [](unsigned char p_Byte) {
        return (p_Byte < 0x80 && std::isalnum(p_Byte)) ||
               (p_Byte != 0 && std::strchr("-._~!$&'()*+,;=", p_Byte) != nullptr);
    });
}

StringC EncodePathText(const StringC& p_Text) {
    return encode(p_Text, [](unsigned char p_Byte) {
        return !isControl(p_Byte) && p_Byte != ' ' && p_Byte != '?' && p_Byte != '#';
    });
}

}  // namespace lki_UrlText
