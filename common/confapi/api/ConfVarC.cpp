/*
 * Holds what the configuration variables have in common: where a variable lives in the tree of
 * keys, which source supplies its value, how long a cached value counts as fresh, and how it is
 * deleted and traced. Variables form a tree through their parent pointers, and key paths are built
 * from the parents' names. A read calls findPlace, which searches the sources in order of priority
 * and records the result in source and the lastReg fields; traceRead relies on these afterwards.
 * Deleting a value also puts the cached one back to its default.
 */
#include "common/confapi/api/ConfVarC.h"

#include <cstdlib>
#include <cstring>

#include "common/cmnlib/task/PrefsMessages.h"
#include "common/confapi/api/ConfigurationI.h"

namespace {

// Null stays null, since a missing name has a meaning of its own: without reg_name, for example,
// the store is not searched. The copies come from strdup, so the destructor uses free.
char* copyOf(const char* s) { return s != nullptr ? strdup(s) : nullptr; }

constexpr S64BitT c_freshTicks = 5 * c_ticksPerSecond;

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// An empty path adds no leading backslash: "" and "A" give "A", while "A" and "B" give "A\B".
StringC join(const StringC& path, const StringC& name) {
    return path.isEmpty() ? name : path + ascii("\\") + name;
}

}  // namespace

ConfVarC::ConfVarC(ConfVarC* _parent, const char* _reg_name, const char* _migrate_from,
                   const char* _migrate_rule, int _sources, BooleanT _relocatable) {
    // This form makes a variable without a type, command line name or environment name.
    Initialise(_parent, TYPE_NONE, nullptr, _reg_name, nullptr, _sources, _relocatable,
               _migrate_from, _migrate_rule);
}

ConfVarC::ConfVarC(ConfVarC* _parent, TypeT _type, const char* _cmdline_name,
                   const char* _reg_name, const char* _env_name, int _sources,
                   BooleanT _relocatable, const char* _migrate_from, const char* _migrate_rule) {
    Initialise(_parent, _type, _cmdline_name, _reg_name, _env_name, _sources, _relocatable,
               _migrate_from, _migrate_rule);
}

ConfVarC::~ConfVarC() {
    free(cmdline_name);
    free(reg_name);
    free(env_name);
    free(migrate_from);
    free(migrate_rule);
}

void ConfVarC::Initialise(ConfVarC* _parent, TypeT _type, const char* _cmdline_name,
                          const char* _reg_name, const char* _env_name, int _sources,
                          BooleanT _relocatable, const char* _migrate_from,
                          const char* _migrate_rule) {
    // The parent is kept as a plain pointer and not freed by the destructor. Its paths are read
    // below, so it must be fully set up before its children.
    parent = _parent;
    type = _type;
    cmdline_name = copyOf(_cmdline_name);
    reg_name = copyOf(_reg_name);
    env_name = copyOf(_env_name);
    // The alternate hive bit is dropped whatever the caller passes.
    sources = _sources & ~SRC_ALT_HIVE;
    relocatable = _relocatable;
    migrate_from = copyOf(_migrate_from);
    migrate_rule = copyOf(_migrate_rule);
    source = SRC_UNKNOWN;
    hkcuMigrateChecked = MIGRATE_NOTDONE;
    hklmMigrateChecked = MIGRATE_NOTDONE;
    hkey = 0;
    lastRegRoot = 0;
    // The parents exist already: the caches are filled here, once, so that
    // no later reader races to fill them.
    fullRegKey = computeFullRegKey(false, StringC());
    fullRegKeyBuilt = 1;
    fullRegMigKey = computeFullRegMigKey(false, StringC());
    fullRegMigKeyBuilt = 1;
}

// ---- Key paths -------------------------------------------------------------

StringC ConfVarC::computeFullRegKey(BooleanT p_UseAlternate, const StringC& p_PathToSwap) {
    // The path names the key that holds the variable, without the variable's own name. Below a top
    // variable "A" and its child "B", a variable "C" gets "A\B".
    return parent != nullptr ? parent->getFullRegKeyAndName(p_UseAlternate, p_PathToSwap)
                             : StringC();
}

StringC ConfVarC::computeFullRegMigKey(BooleanT p_UseAlternate, const StringC& p_PathToSwap) {
    if (parent == nullptr) {
        return StringC();
    }
    StringC path = parent->getFullRegMigKey(p_UseAlternate, p_PathToSwap);
    // For a relocatable parent in alternate mode, path is already the swapped path, which stands
    // for the parent as well, so its name must not be added again.
    if (!(p_UseAlternate && parent->isRelocatable())) {
        path = join(path, parent->getRegMigName());
    }
    return path;
}

StringC ConfVarC::getFullRegKey(BooleanT p_UseAlternate, StringC p_PathToSwap) {
    // Only the normal path is cached; the alternate one depends on the path passed in and is
    // worked out on each call.
    return p_UseAlternate ? computeFullRegKey(true, p_PathToSwap) : fullRegKey;
}

StringC ConfVarC::getFullRegKeyAndName(BooleanT p_UseAlternate, StringC p_PathToSwap) {
    // The swapped path replaces everything down to and including this variable. With "A\R\B", R
    // relocatable and "X" to swap in, B's full name becomes "X\B".
    if (p_UseAlternate && isRelocatable()) {
        return p_PathToSwap;
    }
    const StringC holder = getFullRegKey(p_UseAlternate, p_PathToSwap);
    // A variable without reg_name adds no level, so its children live directly in the holder's
    // key.
    return reg_name == nullptr ? holder : join(holder, getVarName());
}

StringC ConfVarC::getFullRegMigKey(BooleanT p_UseAlternate, StringC p_PathToSwap) {
    if (p_UseAlternate && isRelocatable()) {
        return p_PathToSwap;
    }
    return p_UseAlternate ? computeFullRegMigKey(true, p_PathToSwap) : fullRegMigKey;
}

StringC ConfVarC::getFullAltRegKey() { return getFullRegKey(true, alternateRegistryHive); }

StringC ConfVarC::getFullAltRegMigKey() { return getFullRegMigKey(true, alternateRegistryHive); }

// ---- Sources -----------------------------------------------------------------

ConfRegistryI* ConfVarC::store() { return getConfiguration(1)->registry(); }

StringC ConfVarC::HKEYToString(ConfRegKeyT hive) {
    const StringC name = store()->HKEYToLongString(hive);
    // The store has no long name for this handle, so a fixed text stands in for it in traces.
    return name.isEmpty() ? ascii("HKLM_REMOTE_MACHINE") : name;
}

BooleanT ConfVarC::getAllowLocal() const {
    if ((sources & SRC_HKLM) != 0) {
        return true;
    }
    // The remote bit alone also allows the local machine hive as long as no remote server is set;
    // once one is set, the same bit counts for getAllowRemote instead.
    return (sources & SRC_REMOTE_HKLM) != 0 && getConfiguration(1)->getRemoteServer().isEmpty();
}

BooleanT ConfVarC::getAllowRemote() const {
    return (sources & SRC_REMOTE_HKLM) != 0 && !getConfiguration(1)->getRemoteServer().isEmpty();
}

// Returns 0 when the value exists, -1 when it does not or cannot be looked up, and otherwise the
// store's error. Past the first check the three location outputs are filled before the lookup, so
// they name the place searched even after a miss.
ErrorT ConfVarC::searchForRegLocn(ConfRegKeyT hRootKey, MigrateT* /*p_migrateChecked*/,
                                  ConfRegKeyT* p_lastRegRoot, StringC* p_lastRegKey,
                                  StringC* p_lastRegName, BooleanT p_useAlternateRoot) {
    if (reg_name == nullptr || hRootKey == 0) {
        return -1;
    }
    const StringC key = p_useAlternateRoot ? getFullAltRegKey() : fullRegKey;
    const StringC name = getVarName();
    *p_lastRegRoot = hRootKey;
    *p_lastRegKey = key;
    *p_lastRegName = name;
    ConfRegistryI* registry = store();
    const bool traced = TrcRegSearch();
    // The name of the hive is needed only for the traces, so it is not looked up when they are
    // off.
    const StringC hiveName = traced ? registry->HKEYToLongString(hRootKey) : StringC();
    if (traced) {
        TrcRegSearch("Searching registry value \"%S\\%S\\%S\".", ArgList << hiveName << key << name);
    }
    // With a null handle no key stays open, so there is nothing to close afterwards.
    const ErrorT rc = registry->ExistsBytes(hRootKey, key, name, nullptr, 0);
    if (rc == 0) {
        if (traced) {
            TrcRegSearch("Found registry value \"%S\\%S\\%S\".", ArgList << hiveName << key << name);
        }
        return 0;
    }
    if (traced) {
        TrcRegSearch("Failed to find registry value \"%S\\%S\\%S\".",
                     ArgList << hiveName << key << name);
    }
    if (rc != c_confErrNotFound) {
        if (traced) {
            TrcRegSearch("Registry handle is not valid. Returned error %ld", ArgList << long(rc));
        }
        return rc;
    }
    return -1;
}

// The first hit wins: command line, then the user's hive, then the machine's, then the default.
// Any non-zero result of a search counts as a miss and moves on to the next source. Each hive
// search overwrites the lastReg fields, so after two misses they name the machine hive.
ConfVarC::SourceT ConfVarC::findSource() {
    if (cmdline_name != nullptr && ConfVarGetCmdline(text(cmdline_name), nullptr) == 0) {
        return SRC_CMDLINE;
    }
    if (TrcRegSearch()) {
        TrcRegSearch("Looking for \"%S\" in registry", ArgList << getVarName());
    }
    if (reg_name == nullptr) {
        return SRC_DEFAULT;
    }
    if (getAllowUser() && searchForRegLocn(HKEY_CURRENT_USER, &hkcuMigrateChecked, &lastRegRoot,
                                           &lastRegKey, &lastRegName, false) == 0) {
        return SRC_HKCU;
    }
    if (getAllowLocal() && searchForRegLocn(HKEY_LOCAL_MACHINE, &hklmMigrateChecked, &lastRegRoot,
                                            &lastRegKey, &lastRegName, false) == 0) {
        return SRC_HKLM;
    }
    return SRC_DEFAULT;
}

ConfVarC::PlaceT ConfVarC::findPlace() {
    // Two latches are taken, this one first and the store's second. deleteTraced has released the
    // store latch before resetCached takes the other, so this file does not take them in the
    // opposite order.
    ConfVarLatchGuardC guard;
    ConfVarLatchGuardC storeGuard(confstorelatch());
    source = findSource();
    // The result is a copy made while the latches are held, so a later search by another thread
    // cannot change it under the caller.
    return PlaceT{source, lastRegRoot, lastRegKey, lastRegName};
}

// Picks the one hive that a write goes to: the user's if allowed, else the machine's. 0 means that
// there is nowhere to write.
ConfRegKeyT ConfVarC::setRegAllowed() {
    if (reg_name == nullptr) {
        return 0;
    }
    ConfRegKeyT hive = 0;
    MigrateT* state = nullptr;
    if (getAllowUser()) {
        hive = HKEY_CURRENT_USER;
        state = &hkcuMigrateChecked;
    } else if (getAllowLocal()) {
        hive = HKEY_LOCAL_MACHINE;
        state = &hklmMigrateChecked;
    } else {
        return 0;
    }
    // The write goes to the current location whatever the search finds; the
    // search only traces what is there.
    ConfRegKeyT root = 0;
    StringC key, name;
    (void)searchForRegLocn(hive, state, &root, &key, &name, false);
    return hive;
}

bool ConfVarC::recentEnough(const YMDTimeC& now) {
    // Exactly five seconds still counts as fresh: a value read at second 100 is reused at 105 and
    // read again just after. A lastTime of zero means that no read has been recorded yet.
    const S64BitT age = (now - lastTime).get();
    // A clock set back makes a negative age: stale, or the value would stay
    // frozen until the clock caught up.
    if (lastTime.asInterval().get() == 0 || age < 0 || age > c_freshTicks) {
        // The time is stamped here, before the new value has been fetched, so a caller that gets
        // false must do the read itself; an immediate second call would answer true.
        lastTime = now;
        return false;
    }
    return true;
}

// ---- Traces ------------------------------------------------------------------

StringC ConfVarC::shownValue(const StringC& value) const {
    // Only the text for the trace is masked; the value itself is left as it is.
    return IsSecretPrefName(reg_name) ? ascii("********") : value;
}

// Uses source and lastRegName as the last search left them, so findPlace has to run first.
void ConfVarC::traceRead(const StringC& shown) {
    const char* fmt = isHiveSource(source) ? "Registry value %S=%S" : "Default value %S=%S";
    TrcRegGet(fmt, ArgList << lastRegName << shownValue(shown));
}

void ConfVarC::traceWrite(ErrorT rc, ConfRegKeyT hive, const StringC& shown) {
    if (!TrcRegSetWrite()) {
        return;
    }
    const char* fmt = rc == 0 ? "Successfully write registry \"%S=%S\" to \"%S\\%S\"."
                              : "Failed to write registry \"%S=%S\" to \"%S\\%S\".";
    TrcRegSetWrite(fmt, ArgList << getVarName() << shownValue(shown)
                                << store()->HKEYToLongString(hive) << fullRegKey);
}

// ---- Removing ----------------------------------------------------------------

ErrorT ConfVarC::deleteIn(ConfRegKeyT hive) {
    const ErrorT rc = store()->DeleteValue(hive, fullRegKey, getVarName());
    // A value that is already absent counts as deleted, so removing twice succeeds both times.
    return rc == c_confErrNotFound ? 0 : rc;
}

ErrorT ConfVarC::deleteTraced(ConfRegKeyT hive, TraceClassC& trace, const char* done,
                              const char* failed) {
    ConfVarLatchGuardC storeGuard(confstorelatch());
    const ErrorT rc = deleteIn(hive);
    if (trace()) {
        // Both texts take the hive, key and value name in this order, so a new caller must pass
        // formats with three matching places.
        trace(rc == 0 ? done : failed, ArgList << HKEYToString(hive) << fullRegKey << getVarName());
    }
    return rc;
}

void ConfVarC::resetCached() {
    ConfVarLatchGuardC guard;
    resetToDefault();
}

ErrorT ConfVarC::remove() {
    if (TrcRegDelete()) {
        TrcRegDelete("Deleting convar from allowed registry hives", ArgListC());
    }
    TraceIndenterC indent(TrcRegDelete);
    if (reg_name == nullptr) {
        return -1;
    }
    const ConfRegKeyT hives[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    // The user's hive comes first. If a deletion fails the loop ends there: a value already
    // deleted from the user's hive stays deleted, the machine's hive may be untouched, and the
    // cached value is not reset.
    for (ConfRegKeyT hive : hives) {
        const bool allowed = hive == HKEY_CURRENT_USER ? getAllowUser() : getAllowLocal();
        if (!allowed) {
            continue;
        }
        const ErrorT rc = deleteTraced(hive, TrcRegDelete, "Deleted \"%S\\%S\\%S\".",
                                       "Failed to delete \"%S\\%S\\%S\".");
        if (rc != 0) {
            return rc;
        }
    }
    // Without this a cached copy of the deleted value could still be handed out while it counts as
    // fresh.
    resetCached();
    return 0;
}

ErrorT ConfVarC::restore() {
    if (TrcRegRestore()) {
        TrcRegRestore("Restoring ConfVar value", ArgListC());
    }
    if (reg_name == nullptr) {
        return -1;
    }
    // Unlike remove, this clears just one hive, chosen in the same order as in setRegAllowed. If
    // both are allowed, a value in the machine's hive survives and the next search finds it.
    const ConfRegKeyT hive =
        getAllowUser() ? HKEY_CURRENT_USER : getAllowLocal() ? HKEY_LOCAL_MACHINE : 0;
    if (hive == 0) {
        return -1;
    }
    const ErrorT rc = deleteTraced(hive, TrcRegRestore, "Restore succeeded. Deleted \"%S\\%S\\%S\"",
                                   "Restore failed. Failed to delete \"%S\\%S\\%S\"");
    if (rc == 0) {
        resetCached();
    }
    return rc;
}
