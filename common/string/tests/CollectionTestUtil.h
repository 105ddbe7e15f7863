// Test helpers: strings and string arrays to and from std::string.
#pragma once

#include <string>
#include <vector>

#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/UTF8C.h"

namespace coltest {

// A string from UTF-8 text.
inline StringC u8s(const std::string& text) {
    return StringC(text.data(), text.size(), StringC::CC_UTF8);
}

inline std::string std8(const StringC& s) {
    UTF8C bytes(s);
    return std::string(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
}

typedef std::vector<std::string> ItemsT;

inline ItemsT items(const StringArrayC& array) {
    ItemsT out;
    for (size_t i = 0; i < array.size(); ++i) {
        out.push_back(std8(array[i]));
    }
    return out;
}

inline StringArrayC makeArray(const ItemsT& texts) {
    StringArrayC array;
    for (const std::string& t : texts) {
        array.add(u8s(t));
    }
    return array;
}

// Takes an array the callee made on the heap and deletes it.
inline ItemsT takeItems(StringArrayC* array) {
    ItemsT out = items(*array);
    delete array;
    return out;
}

}  // namespace coltest
