/*
 * Reads and writes a truth value of the configuration. Reading goes through cachedGet, which is
 * given lastValue and a lambda that fetches the value afresh with refresh; writing hands the new
 * value to the cache and then stores its text. Both directions share toString, so traces and
 * stored values use the same two words.
 */
#include "common/confapi/api/ConfVarBooleanC.h"

#include "common/confapi/api/ConfRegistryI.h"

ConfVarBooleanC::ConfVarBooleanC(ConfVarC* parent, const char* cmdline_name,
                                 const char* reg_name, const char* env_name, int sources,
                                 BooleanT relocatable, const char* migrate_from,
                                 const char* migrate_rule, BooleanT _def_value)
    : ConfVarC(parent, TYPE_BOOLEAN, cmdline_name, reg_name, env_name, sources, relocatable,
               migrate_from, migrate_rule),
      def_value(_def_value ? 1 : 0),
      lastValue(0) {}

StringC ConfVarBooleanC::toString(BooleanT value) {
    return StringC(value ? "True" : "False", StringC::CC_ASCII);
}

BooleanT ConfVarBooleanC::get() {
    return cachedGet(lastValue, [this] {
        return refresh(
            "Getting boolean ConfVar value", def_value, &fromString,
            [](ConfRegistryI* store, ConfRegKeyT root, const StringC& key, const StringC& name) {
                StringC value;
                (void)store->ReadString(root, key, name, &value);
                return fromString(value);
            },
            &toString);
    });
}

ErrorT ConfVarBooleanC::set(BooleanT value) {
    if (TrcRegSet()) {
        TrcRegSet("Setting boolean ConfVar value", ArgListC());
    }
    TraceIndenterC indent(TrcRegSet);
    const BooleanT truth = value ? 1 : 0;
    // The cache gets the new value before the store is written; the result of the write goes back
    // to the caller.
    cacheSet(lastValue, truth);
    const StringC text = toString(truth);
    return writeValue(text, [&text](ConfRegistryI* store, ConfRegKeyT hive, const StringC& key,
                                    const StringC& name) {
        return store->CreateString(hive, key, name, text);
    });
}
