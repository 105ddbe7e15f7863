#include "xmllib/Name.h"

#include <cstring>

#include "common/cmnlib/StrCase.h"

Name& Name::operator=(const Name& other) {
    if (this != &other) {
        s = xml_StrDup(other.s);
        hash = other.hash;
    }
    return *this;
}

Name* Name::create(const char* text) { return new Name(text); }

int Name::compare(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string Name::upper(const char* text) {
    std::string u = text != nullptr ? text : "";
    UpCase(reinterpret_cast<unsigned char*>(&u[0]));
    return u;
}
