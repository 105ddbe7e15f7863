/*
 * Supplies the text-specific steps for the shared caching and writing of the base class. A stale
 * get() goes through refresh, which picks the command-line text, the hive's text or the default;
 * set() updates the cache first and then writes to the store.
 */
#include "common/confapi/api/ConfVarStringC.h"

#include "common/confapi/api/ConfRegistryI.h"

ConfVarStringC::ConfVarStringC(ConfVarC* parent, const char* cmdline_name, const char* reg_name,
                               const char* env_name, int sources, BooleanT relocatable,
                               const char* migrate_from, const char* migrate_rule,
                               StringC _def_value)
    : ConfVarC(parent, TYPE_STRING, cmdline_name, reg_name, env_name, sources, relocatable,
               migrate_from, migrate_rule),
      def_value(_def_value) {}

StringC ConfVarStringC::get() {
    // The lambda runs with conflatch and the store's latch both held, so nothing in it may call
    // get() or set(), which enter the same latches.
    return cachedGet(lastValue, [this] {
        return refresh(
            "Getting string ConfVar value", def_value, [](const StringC& t) { return t; },
            [](ConfRegistryI* store, ConfRegKeyT root, const StringC& key, const StringC& name) {
                StringC value;
                (void)store->ReadString(root, key, name, &value);
                return value;
            },
            [](const StringC& v) { return v; });
    });
}

ErrorT ConfVarStringC::set(StringC value) {
    if (TrcRegSet()) {
        TrcRegSet("Setting string ConfVar value", ArgListC());
    }
    TraceIndenterC indent(TrcRegSet);
    cacheSet(lastValue, value);
    // Capturing value by reference is enough because writeValue runs the lambda before it returns.
    return writeValue(value, [&value](ConfRegistryI* store, ConfRegKeyT hive, const StringC& key,
                                      const StringC& name) {
        return store->CreateString(hive, key, name, value);
    });
}
