// Element of a StringMapC: a string key and a string value.
#pragma once

#include "common/string/api/StringC.h"
#include "common/string/api/StringKeyedHashElemC.h"

#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"  // key() hides the base's on purpose
#endif
class StringMapElementC : public StringKeyedHashElemC {
public:
    StringMapElementC(StringC key, StringC value) : StringKeyedHashElemC(key), m_value(value) {}

    // Copies of the key and the value. (HashElemI::key(), the key's address
    // for the table, stays reachable through the base class.)
    StringC key() const { return keyval; }
    StringC value() const { return m_value; }

    StringC m_value;
};
#ifdef __clang__
#pragma clang diagnostic pop
#endif
