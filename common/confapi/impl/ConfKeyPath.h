// Key paths of the configuration store: roots by name, ancestry, and the
// text rules of names that go into the store's INI files.
#pragma once

#include <string>

#include "common/confapi/api/ConfRegTypes.h"
#include "common/string/api/StringC.h"

namespace confkey {

// The root of that long or short name, letter case counting; 0 for none.
ConfRegKeyT rootOfName(const StringC& name);
// The root's long or short name; "" for any other value.
StringC longName(ConfRegKeyT root);
StringC shortName(ConfRegKeyT root);

// name + "\" + rest.
StringC join(const StringC& name, const StringC& rest);

// Whether the text holds U+0000, which no INI line can carry.
bool hasNul(const StringC& text);
// The bytes in the system encoding.
std::string sysText(const StringC& text);

}  // namespace confkey

// Whether base is a proper ancestor of key: key is longer than base and a
// backslash and begins with them, case ignored (StringC::equalCI). When it
// is and subkey is given, subkey receives the rest of key's name.
BooleanT descendantOf(const StringC& key, const StringC& base, StringC* subkey);
