// Test helpers: strings and string arrays to and from std::string.
#pragma once

#include <string>
#include <vector>

#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"
#include "common/testsupport/StringText.h"

namespace coltest {

using testsupport::s;
using testsupport::str;

typedef std::vector<std::string> ItemsT;

inline ItemsT items(const StringArrayC& array) {
    ItemsT out;
    for (size_t i = 0; i < array.size(); ++i) {
        out.push_back(str(array[i]));
    }
    return out;
}

inline StringArrayC makeArray(const ItemsT& texts) {
    StringArrayC array;
    for (const std::string& t : texts) {
        array.add(s(t));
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
