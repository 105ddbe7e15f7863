/*
 * Reads and writes a list of texts with no cache in between. Each get() first settles the source
 * through findPlace, then copies the command-line list, asks the store for the hive's list, or
 * copies the default. set() only hands the list to writeValue, so a later get() searches the
 * sources afresh.
 */
#include "common/confapi/api/ConfVarStringArrayC.h"

#include "common/confapi/api/ConfRegistryI.h"
#include "common/string/api/StringArrayC.h"

namespace {

// The values joined with "|", as the traces show a list.
StringC joined(const StringArrayC* list) {
    // A null or empty list gives the empty text; "a" and "b" give "a|b". A "|" inside an element
    // is not escaped, so the result suits traces only.
    StringC out;
    for (size_t i = 0; list != nullptr && i < list->size(); ++i) {
        if (i != 0) {
            out += StringC("|", StringC::CC_ASCII);
        }
        out += (*list)[i];
    }
    return out;
}

}  // namespace

// Only the pointer is kept and get() reads through it, so the default array must outlive the
// variable.
ConfVarStringArrayC::ConfVarStringArrayC(ConfVarC* parent, const char* cmdline_name,
                                         const char* reg_name, const char* env_name,
                                         int sources, BooleanT relocatable,
                                         const char* migrate_from, const char* migrate_rule,
                                         StringArrayC* _def_value)
    : ConfVarC(parent, TYPE_STRING_ARRAY, cmdline_name, reg_name, env_name, sources, relocatable,
               migrate_from, migrate_rule),
      def_value(_def_value) {}

StringArrayC* ConfVarStringArrayC::get() {
    if (TrcRegGet()) {
        TrcRegGet("Getting ConfVar multi string value", ArgListC());
    }
    TraceIndenterC indent(TrcRegGet);
    const PlaceT place = findPlace();
    if (place.source == SRC_CMDLINE) {
        const StringArrayC* values = nullptr;
        (void)ConfVarGetCmdlines(text(cmdline_name), &values);
        // The list belongs to the command-line map, so the caller gets a copy it can delete
        // without harming later reads.
        return values != nullptr ? new StringArrayC(*values) : nullptr;
    }
    if (isHiveSource(place.source)) {
        StringArrayC* values = nullptr;
        ConfVarLatchGuardC storeGuard(confstorelatch());
        (void)store()->ReadStringArray(place.root, place.key, place.name, &values);
        // A null from the store is returned as it is; the default is not tried once a hive is the
        // source.
        return values;
    }
    if (TrcRegGet()) {
        TrcRegGet("Default value %S=%S", ArgList << place.name << shownValue(joined(def_value)));
    }
    return def_value != nullptr ? new StringArrayC(*def_value) : nullptr;
}

ErrorT ConfVarStringArrayC::set(StringArrayC* value) {
    if (TrcRegSet()) {
        TrcRegSet("Setting ConfVar multi string value", ArgListC());
    }
    TraceIndenterC indent(TrcRegSet);
    return writeValue(joined(value), [value](ConfRegistryI* store, ConfRegKeyT hive,
                                             const StringC& key, const StringC& name) {
        return store->CreateStringArray(hive, key, name, value);
    });
}
