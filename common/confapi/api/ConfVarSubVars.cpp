// SubVars: the variables found under a key node in the allowed hives.
#include <string>
#include <unordered_set>

#include "common/confapi/api/ConfRegistryI.h"
#include "common/confapi/api/ConfVarArrayC.h"
#include "common/confapi/api/ConfVarC.h"
#include "common/confapi/api/ConfVarInt32C.h"
#include "common/confapi/api/ConfVarStringArrayC.h"
#include "common/confapi/api/ConfVarStringC.h"
#include "common/string/api/UTF8C.h"

namespace {

constexpr ULongT c_typeDWord = 4;
constexpr ULongT c_typeStringList = 7;

// Copies by length while the converted bytes still exist; they go away with the local object on
// return.
std::string utf8(const StringC& text) {
    const UTF8C bytes(text);
    return std::string(reinterpret_cast<const char*>(bytes.val), bytes.len);
}

std::string lowered(const StringC& name) { return utf8(name.asLower()); }

}  // namespace

// Names are compared without regard to case, as the store compares them.
struct ConfVarC::SeenNamesT {
    // Values and sub-keys are kept apart, so a value and a sub-key of the same name are both
    // listed.
    std::unordered_set<std::string> values;
    std::unordered_set<std::string> keys;
};

// One SeenNamesT serves all passes, so the first find wins: "Port" in the user hive hides "port"
// in the machine hive, and the variable's type comes from the user hive's value.
ConfVarArrayC* ConfVarC::SubVars() {
    if (type != TYPE_NONE || reg_name == nullptr) {
        return nullptr;
    }
    const StringC own = getFullRegKeyAndName();
    const StringC holderMig = fullRegMigKey;
    // A holder path "A\B" and the name "C" give "A\B\C"; with no holder path the result is "C",
    // without a leading backslash.
    const StringC legacy = holderMig.isEmpty() ? getRegMigName()
                                               : holderMig + text("\\") + getRegMigName();
    SeenNamesT seen;
    ConfVarArrayC* out = new ConfVarArrayC;
    // Held across all passes, since an enumeration spans several store calls and the store has no
    // lock of its own.
    ConfVarLatchGuardC storeGuard(confstorelatch());
    const ConfRegKeyT hives[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    for (ConfRegKeyT hive : hives) {
        const bool allowed = hive == HKEY_CURRENT_USER ? getAllowUser() : getAllowLocal();
        if (!allowed) {
            continue;
        }
        (void)enumRegVarNamesAndKeys(hive, own, seen, out);
        // Without a separate legacy location both paths are equal, and a second pass would find
        // only names already seen.
        if (!legacy.equalCI(own)) {
            (void)enumRegVarNamesAndKeys(hive, legacy, seen, out);
        }
    }
    return out;
}

ErrorT ConfVarC::enumRegVarNamesAndKeys(ConfRegKeyT hive, const StringC& path, SeenNamesT& seen,
                                        ConfVarArrayC* out) {
    ConfRegistryI* registry = store();
    ConfRegKeyT handle = 0;
    const ErrorT rc = registry->StartEnumerate(hive, path, &handle);
    // Leaves before EndEnumerate with nothing added. SubVars ignores the code, so a failure at one
    // path does not stop the others.
    if (rc != 0) {
        return rc;
    }
    StringC name;
    ULongT valueType = 0;
    // Any answer other than 0 ends the loop, so the end of the list and a failure are treated
    // alike.
    for (ULongT i = 0; registry->GetEnumeratedValue(handle, i, &name, &valueType, nullptr,
                                                    nullptr) == 0;
         ++i) {
        if (!seen.values.insert(lowered(name)).second) {
            continue;
        }
        const std::string n = utf8(name);
        ConfVarC* var = nullptr;
        if (valueType == c_typeDWord) {
            // The limits exclude negative numbers: a stored 0xFFFFFFFF becomes -1 as an int and
            // reads as 0.
            var = new ConfVarInt32C(this, nullptr, n.c_str(), nullptr, sources, false, nullptr,
                                    nullptr, 0, 0, 0x7FFFFFFF);
        } else if (valueType == c_typeStringList) {
            var = new ConfVarStringArrayC(this, nullptr, n.c_str(), nullptr, sources, false,
                                          nullptr, nullptr, nullptr);
        } else if (valueType == c_confRegTypeString) {
            var = new ConfVarStringC(this, nullptr, n.c_str(), nullptr, sources, false, "",
                                     nullptr, StringC());
        }
        out->add(var);
    }
    for (ULongT i = 0; registry->GetEnumeratedKey(handle, i, &name) == 0; ++i) {
        // Sub-keys get a fixed set of hives, whereas the values above take over this node's
        // sources.
        if (seen.keys.insert(lowered(name)).second) {
            out->add(new ConfVarC(this, utf8(name).c_str(), nullptr, nullptr,
                                  SRC_HKLM | SRC_HKCU | SRC_REMOTE_HKLM, false));
        }
    }
    // Comes after both loops because values and sub-keys are read through the same handle.
    registry->EndEnumerate(handle);
    return 0;
}
