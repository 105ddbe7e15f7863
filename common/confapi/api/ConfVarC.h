// ConfVarC: a configuration variable, one node of the static tree that names
// the settings of the configuration store. Key nodes (TYPE_NONE) name keys;
// the typed subclasses name values under the key of their parent.
#pragma once

#include <cstdint>

#include "common/confapi/api/ConfRegTypes.h"
#include "common/confapi/api/ConfVarCmdline.h"
#include "common/confapi/api/ConfVarLatch.h"
#include "common/confapi/api/ConfVarTrace.h"
#include "common/tracing/api/TraceIndenterC.h"
#include "common/ddtlib/YMDTimeC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class ConfRegistryI;
class ConfVarArrayC;

// Slot order: the two destructor slots, resetToDefault. Results are 0, -1
// when the operation does not apply (no registry name, or no hive may take
// the value), or the configuration store's code unchanged.
//
// The key paths are computed at construction, where the parents exist, and
// never change afterwards, so any thread may read them. The cached values
// and read times are guarded by conflatch() (ConfVarLatch.h).
class ConfVarC {
public:
    enum TypeT {
        TYPE_NONE = 0,
        TYPE_STRING = 1,
        TYPE_STRING_EXP = 2,
        TYPE_STRING_ARRAY = 3,
        TYPE_INT32 = 4,
        TYPE_BOOLEAN = 5,
        TYPE_BINARY = 6
    };
    enum SourceT {
        SRC_UNKNOWN = 1,
        SRC_DEFAULT = 2,
        SRC_ENV = 4,  // recorded only, never read
        SRC_HKLM = 8,
        SRC_HKCU = 16,
        SRC_CMDLINE = 32,
        SRC_REMOTE_HKLM = 64,  // the local machine hive while no remote server is named
        SRC_ALT_HIVE = 128     // cleared at construction
    };
    enum MigrateT { MIGRATE_NOTDONE = 0, MIGRATE_USEPREV = 1, MIGRATE_DONE = 2, MIGRATE_CHECKED = 3 };

    // A key node. The texts are copied; null stays null.
    ConfVarC(ConfVarC* _parent, const char* _reg_name, const char* _migrate_from,
             const char* _migrate_rule, int _sources, BooleanT _relocatable);
    // The general form the typed subclasses use.
    ConfVarC(ConfVarC* _parent, TypeT _type, const char* _cmdline_name, const char* _reg_name,
             const char* _env_name, int _sources, BooleanT _relocatable,
             const char* _migrate_from, const char* _migrate_rule);
    virtual ~ConfVarC();
    ConfVarC(const ConfVarC&) = delete;
    ConfVarC& operator=(const ConfVarC&) = delete;

    // Puts the cached value back to the default; called with conflatch held.
    virtual void resetToDefault() {}

    // A key node has no value: the empty text, and -1 for a write.
    StringC get() { return StringC(); }
    ErrorT set(StringC) { return -1; }

    // Removes the value from the most specific writable hive, so that the
    // next source shows through; the cached value becomes the default.
    ErrorT restore();
    // Removes the value from every writable hive, stopping at the first
    // failure; on success the cached value becomes the default.
    ErrorT remove();

    // For a key node, a new array (the caller owns it) of the values and
    // sub-keys found under the key in the allowed hives, user hive and
    // current path first; null for a value node or a node without a name.
    ConfVarArrayC* SubVars();

    StringC getVarName() const { return text(reg_name); }
    StringC getRegName() const { return text(reg_name); }
    // The legacy name, or the registry name when there is none.
    StringC getRegMigName() const { return text(migrate_from != nullptr ? migrate_from : reg_name); }
    // Where the value was last looked for. Read them while no other thread
    // refreshes this variable.
    StringC getCurrentName() const { return lastRegName; }
    ConfRegKeyT getLastRegRoot() const { return lastRegRoot; }
    StringC getLastRegKey() const { return lastRegKey; }
    StringC getLastRegName() const { return lastRegName; }

    BooleanT getAllowUser() const { return (sources & SRC_HKCU) != 0; }
    BooleanT getAllowLocal() const;
    BooleanT getAllowRemote() const;
    // SRC_ALT_HIVE never stays in the sources: always false.
    BooleanT getAllowAlternate() const { return (sources & SRC_ALT_HIVE) != 0; }
    BooleanT isRelocatable() const { return relocatable != 0; }
    ConfVarC* getParent() const { return parent; }
    SourceT LastSource() const { return source; }
    TypeT getType() const { return type; }
    int getSources() const { return sources; }
    const char* getMigrateRule() const { return migrate_rule; }
    const char* getCmdlineName() const { return cmdline_name; }
    const char* getEnvName() const { return env_name; }
    const char* getMigrateFrom() const { return migrate_from; }

    // The path of the key that holds the node; with p_UseAlternate a
    // relocatable node's path is p_PathToSwap. The alternate forms are
    // computed each time and never fill the caches.
    StringC getFullRegKey(BooleanT p_UseAlternate = false, StringC p_PathToSwap = StringC());
    // The node's own path.
    StringC getFullRegKeyAndName(BooleanT p_UseAlternate = false,
                                 StringC p_PathToSwap = StringC());
    // The legacy path of the key that holds the node.
    StringC getFullRegMigKey(BooleanT p_UseAlternate = false, StringC p_PathToSwap = StringC());
    StringC getFullAltRegKey();
    StringC getFullAltRegMigKey();

    // The store's long name of the hive, "HKLM_REMOTE_MACHINE" for one it
    // does not name.
    static StringC HKEYToString(ConfRegKeyT hive);

    ErrorT Open(SourceT) { return 0; }
    ErrorT Close() { return 0; }

    // Fields, in this order.
    ConfVarC* parent;
    TypeT type;
    char* cmdline_name;
    char* reg_name;
    char* env_name;
    int32_t sources;
    U8BitT relocatable;
    char* migrate_from;
    char* migrate_rule;
    SourceT source;
    YMDTimeC lastTime;
    MigrateT hkcuMigrateChecked;
    MigrateT hklmMigrateChecked;
    int64_t hkey;
    StringC fullRegKey;
    U8BitT fullRegKeyBuilt;
    StringC fullRegMigKey;
    U8BitT fullRegMigKeyBuilt;
    ConfRegKeyT lastRegRoot;
    StringC lastRegKey;
    StringC lastRegName;
    StringC alternateRegistryHive;

protected:
    // Where the value comes from: the command line, the user hive, the
    // machine hive, else the default. Fills source and the last place.
    SourceT findSource();
    // 0 when the hive holds the value at the node's current location; -1
    // when it does not (or the node has no name or the hive is 0); another
    // store answer is traced and returned. The place goes to the out-fields.
    ErrorT searchForRegLocn(ConfRegKeyT hRootKey, MigrateT* p_migrateChecked,
                            ConfRegKeyT* p_lastRegRoot, StringC* p_lastRegKey,
                            StringC* p_lastRegName, BooleanT p_useAlternateRoot);
    // The hive a write goes to (searched, the last place untouched), or 0
    // when the node has no name or no hive may take it.
    ConfRegKeyT setRegAllowed();
    // Under the latch: whether the cache is fresh; when stale, lastTime
    // becomes now and the caller refreshes.
    bool recentEnough(const YMDTimeC& now);
    // The write trace line: "Successfully write ..." or "Failed to write ...".
    void traceWrite(ErrorT rc, ConfRegKeyT hive, const StringC& shown);
    // The value as traces may show it: masked when the name looks secret.
    StringC shownValue(const StringC& value) const;
    static ConfRegistryI* store();
    static bool isHiveSource(SourceT s) {
        return s == SRC_HKLM || s == SRC_HKCU || s == SRC_REMOTE_HKLM || s == SRC_ALT_HIVE;
    }
    // "Registry value %S=%S" or "Default value %S=%S" for the value read.
    void traceRead(const StringC& shown);

    // The cached value, refreshed by read() (with conflatch held) when stale.
    template <class V, class ReadF>
    V cachedGet(V& lastValue, ReadF read) {
        const YMDTimeC now = ConfVarNow();
        ConfVarLatchGuardC guard;
        if (!recentEnough(now)) {
            ConfVarLatchGuardC storeGuard(confstorelatch());
            lastValue = read();
        }
        return lastValue;
    }
    // The value a set stores: fresh for the next 5 seconds, whatever the
    // store then answers.
    template <class V>
    void cacheSet(V& lastValue, const V& value) {
        const YMDTimeC now = ConfVarNow();
        ConfVarLatchGuardC guard;
        lastValue = value;
        lastTime = now;
    }
    // The refresh of a scalar: what traced, the source found, then the
    // command-line text through fromText, the hive through readHive(store,
    // hive, key, name) or the default; show(value) gives the traced text.
    template <class V, class FromTextF, class ReadHiveF, class ShowF>
    V refresh(const char* what, const V& def, FromTextF fromText, ReadHiveF readHive, ShowF show) {
        if (TrcRegGet()) {
            TrcRegGet(what, ArgListC());
        }
        TraceIndenterC indent(TrcRegGet);
        source = findSource();
        if (source == SRC_CMDLINE) {
            StringC first;
            ConfVarGetCmdline(text(cmdline_name), &first);
            return fromText(first);
        }
        const V value = isHiveSource(source)
                            ? readHive(store(), lastRegRoot, lastRegKey, lastRegName)
                            : def;
        if (TrcRegGet()) {
            traceRead(show(value));
        }
        return value;
    }
    // Hands the write to write(store, hive, key, name) at the current
    // location and traces its answer; -1 when no hive may take the value.
    template <class WriteF>
    ErrorT writeValue(const StringC& shown, WriteF write, bool traced = true) {
        ConfVarLatchGuardC storeGuard(confstorelatch());
        const ConfRegKeyT hive = setRegAllowed();
        if (hive == 0) {
            return -1;
        }
        const ErrorT rc = write(store(), hive, getFullRegKey(), getVarName());
        if (traced) {
            traceWrite(rc, hive, shown);
        }
        return rc;
    }
    static StringC text(const char* s) { return StringC(s, StringC::CC_UTF8); }

    // The source of an uncached read and the place it names, found with
    // conflatch held so that the last-place fields are not changed by two
    // threads at once; the store is then read without conflatch.
    struct PlaceT {
        SourceT source;
        ConfRegKeyT root;
        StringC key;
        StringC name;
    };
    PlaceT findPlace();

    // get and set of the 32-bit numbers (ConfVarNumber.h): bounded to
    // [min, max] in the type's own order, whatever the source.
    template <class N>
    N numberGet(N& lastValue, N def, N min, N max, const char* what);
    template <class N>
    ErrorT numberSet(N& lastValue, N value, N min, N max, const char* what);

private:
    void Initialise(ConfVarC* _parent, TypeT _type, const char* _cmdline_name,
                    const char* _reg_name, const char* _env_name, int _sources,
                    BooleanT _relocatable, const char* _migrate_from, const char* _migrate_rule);
    StringC computeFullRegKey(BooleanT p_UseAlternate, const StringC& p_PathToSwap);
    StringC computeFullRegMigKey(BooleanT p_UseAlternate, const StringC& p_PathToSwap);
    ErrorT deleteIn(ConfRegKeyT hive);
    // Deletes the value in hive with the store's latch held and traces done
    // or failed to trace.
    ErrorT deleteTraced(ConfRegKeyT hive, TraceClassC& trace, const char* done,
                        const char* failed);
    // resetToDefault with conflatch held (and not the store's latch).
    void resetCached();
    // Appends the values and sub-keys under path in hive that are new.
    struct SeenNamesT;
    ErrorT enumRegVarNamesAndKeys(ConfRegKeyT hive, const StringC& path, SeenNamesT& seen,
                                  ConfVarArrayC* out);
};
