#include "common/xmlparse/wrapper/XmlNameCache.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace xmlwrap {

namespace {

constexpr size_t c_slots = 256;
constexpr size_t c_longestName = 64;

class NameCacheT {
public:
    StringC get(const char* s, size_t n) {
        SlotT& slot = m_slots[hashOf(s, n) & (c_slots - 1)];
        if (slot.m_key.size() == n && std::memcmp(slot.m_key.data(), s, n) == 0) {
            return slot.m_value;
        }
        StringC made(s, n, StringC::CC_VALID_UTF8);
        if (n <= c_longestName) {
            slot.m_key.assign(s, n);
            slot.m_value = made;
        }
        return made;
    }

private:
    struct SlotT {
        std::string m_key;
        StringC m_value;
    };

    static uint32_t hashOf(const char* s, size_t n) {
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
        }
        return h ^ (h >> 16);
    }

    SlotT m_slots[c_slots];
};

}  // namespace

StringC cachedName(const char* s, size_t n) {
    thread_local NameCacheT cache;
    return cache.get(s, n);
}

StringC parserText(const char* s, size_t n) {
    if (n == 1 && static_cast<unsigned char>(s[0]) < 0x80 && s[0] != 0) {
        return StringC(static_cast<UCS4T>(s[0]));
    }
    return StringC(s, n, StringC::CC_VALID_UTF8);
}

}  // namespace xmlwrap
