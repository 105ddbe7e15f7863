#include "common/netlib/HTTPTarget.h"

#include <cstdio>

bool HttpHasControl(const std::string& text) {
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

bool HttpWireTarget(const std::string& target, std::string& out) {
    out.clear();
    if (HttpHasControl(target)) return false;
    for (char c : target) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == ' ' || b >= 0x80) {
            char esc[4];
            snprintf(esc, sizeof esc, "%%%02X", b);
            out += esc;
        } else {
            out += c;
        }
    }
    return true;
}
