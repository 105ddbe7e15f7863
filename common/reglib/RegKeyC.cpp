/*
 * Opens, creates, lists and deletes keys and reads and writes their values through one
 * ConfRegistryI pointer shared by the process. An object works with two handles, the root and the
 * key at m_SubKey, and keeps an access mask for each. Value calls and listings first pass through
 * OpenKey, which opens the key on demand and reopens it when its mask is too narrow. Creating and
 * deleting work from the root handle instead, so they widen that one through OpenRoot. Store codes
 * are wrapped by FromStore and the answers of value objects by fromValue, so callers get a
 * RegErrorC in both cases.
 */
#include "common/reglib/RegKeyC.h"

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/assert.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/reglib/JexRegValueI.h"
#include "common/reglib/RegAscii.h"
#include "common/reglib/RegTrace.h"
#include "common/reglib/RegValueC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/reglib/BinaryRegValueC.h"
#include "common/reglib/DwordRegValueC.h"
#include "common/comlib/JexStringTC.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringArrayC.h"

// Filled by GetRegistry and read directly by CloseKey. It stays null when the lookup failed, and
// nothing here frees the object.
ConfRegistryI* RegKeyC::m_Reg = nullptr;
// Becomes 1 after the first lookup, whether or not it found a store. A failed lookup is therefore
// not repeated, and later callers of GetRegistry get null.
AtomicM<unsigned char> RegKeyC::m_TriedReg(0);

namespace {

struct RootNameT {
    ConfRegKeyT m_root;
    const char* m_long;
    const char* m_short;
};

// Searched in both directions, from name to handle and from handle to name. A handle value that
// equals none of the five roots has no name.
const RootNameT c_roots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
};


StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

// The string is allocated once and not destroyed, so the reference stays valid even while static
// objects are torn down at process exit.
const StringC& emptyText() {
    static const StringC* const s_empty = new StringC();
    return *s_empty;
}

// The quoted key path texts of the trace lines: prefix "path" suffix.
void tracePath(TraceClassC& trace, const char* prefix, const StringC& path, const char* suffix) {
    // Leaves before the argument list is built when the trace class is off. The path itself has
    // already been put together by the caller.
    if (!trace()) return;
    trace("%s\"%S\"%s", ArgList << prefix << path << suffix);
}

// The registry result of a value object's answer, with the code's default
// text (the store's text does not travel through the interface).
RegErrorC fromValue(JexResultT code) {
    // The mask undoes the sign extension made by RegValueC::ToResult: 0xFFFFFFFFE0A6000D becomes
    // 0xE0A6000D again, which fits the 32-bit error code.
    return code == 0 ? RegErrorC() : RegErrorC::Make(static_cast<ErrorT>(code & 0xFFFFFFFF));
}

}  // namespace

// ---- The store ---------------------------------------------------------------

ConfRegistryI* RegKeyC::GetRegistry() {
    // A thread that sees the flag set skips the lookup. Several threads may still see 0 at once
    // and each do the lookup, which costs time but gives the same result.
    if (m_TriedReg == 0) {
        ConfigurationI* conf = getConfiguration(1);
        ConfRegistryI* reg = nullptr;
        if (conf == nullptr) {
            CMN_ASSERT_MSG(false, "conf");
            TrcRegKey("getConfiguration(%d) failed", ArgList << 1);
        } else {
            reg = conf->registry();
            if (reg == nullptr) {
                CMN_ASSERT_MSG(false, "m_Reg");
                TrcRegKey("getConfiguration(%d)->registry() failed", ArgList << 1);
            }
        }
        // Racing threads store the same process-wide object; the pointer is
        // published before the flag, and read after it.
        __atomic_store_n(&m_Reg, reg, __ATOMIC_RELEASE);
        // Moves the flag from 0 to 1. The loop ends when this thread made the change, or on the
        // next test when another thread was quicker, so it does not wait for anyone.
        unsigned char seen = m_TriedReg;
        while (seen == 0 && (seen = m_TriedReg.exchangeCmp(1, 0)) != 0) {
        }
    }
    // The acquire load pairs with the release store above, so a thread that gets the pointer also
    // sees the object behind it fully set up.
    return __atomic_load_n(&m_Reg, __ATOMIC_ACQUIRE);
}

// ---- Roots -------------------------------------------------------------------

ConfRegKeyT RegKeyC::StringToHKEY(const char* name) {
    if (name == nullptr) return 0;
    for (const RootNameT& r : c_roots) {
        if (RegSameAscii(name, r.m_long) || RegSameAscii(name, r.m_short)) return r.m_root;
    }
    return 0;
}

const char* RegKeyC::HKEYToString(ConfRegKeyT root) {
    for (const RootNameT& r : c_roots) {
        if (r.m_root == root) return r.m_long;
    }
    return "";
}

// Returns an empty string for a handle outside the table; HKEY_USERS gives "HKU".
StringC RegKeyC::HKEYToShortString(ConfRegKeyT root) {
    for (const RootNameT& r : c_roots) {
        if (r.m_root == root) return ascii(r.m_short);
    }
    return StringC();
}

// ---- Construction ------------------------------------------------------------

RegKeyC::RegKeyC(ConfRegKeyT root, const char* subKey, RegViewE /*view*/)
    : m_Root(root), m_RootAccessMode(0), m_HKey(0), m_AccessMode(c_regAccessRead) {
    // A null path becomes the empty path, which names the root itself. Leading backslashes are
    // dropped because KeyPath puts its own between root and path: "\\Software\App" is kept as
    // "Software\App".
    const char* path = subKey != nullptr ? subKey : "";
    while (*path == '\\') ++path;
    m_SubKey = StringC(path, StringC::CC_SYS8);
    (void)GetRegistry();
    if (TrcRegKey()) {
        TrcRegKey("RegKeyC::RegKeyC(%s, \"%S\") @ %p",
                  ArgList << HKEYToString(root) << m_SubKey << static_cast<const void*>(this));
    }
    (void)OpenRoot(c_regAccessRead);
}

RegKeyC::~RegKeyC() {
    if (TrcRegKey()) {
        TrcRegKey("RegKeyC::~RegKeyC() @ %p", ArgList << static_cast<const void*>(this));
    }
    if (m_HKey != 0) (void)CloseKey();
    // A nonzero m_RootAccessMode marks a root handle that OpenRoot opened. While it is 0, m_Root
    // is still the caller's handle and must not be closed here.
    if (m_Root != 0 && m_RootAccessMode != 0) (void)CloseKey(m_Root);
}

StringC RegKeyC::KeyPath() const {
    return ascii(HKEYToString(m_Root)) + ascii("\\") + m_SubKey;
}

// ---- Opening and closing -----------------------------------------------------

RegErrorC RegKeyC::OpenRoot(ConfRegSAMT access) {
    // The root is 0 after a failed first open, and the constructor drops that error. Later calls
    // then end here, or at the same test in OpenKey, with c_regErrInvalidKey.
    if (m_Root == 0) return RegErrorC::Make(c_regErrInvalidKey);
    // Each requested bit must already be present. A root opened with 0x20019 and asked for 0x2001F
    // fails the test and is reopened; one opened with 0x2001F also satisfies requests for 0x20019
    // and 0x20006.
    if ((m_RootAccessMode & access) == access) return RegErrorC();
    TrcRegKeyOpen("RegKeyC::OpenRoot(): different access mode required.", ArgListNull);
    const ConfRegKeyT old = m_Root;
    // Opening the old handle with an empty path yields a second handle on the same key. The old
    // mask is merged in, so widening does not lose access that was granted before.
    const ConfRegKeyT opened = OpenKey(old, emptyText(), m_RootAccessMode | access);
    if (opened == 0) {
        // A handle this key opened stays usable; the caller's root does not.
        if (m_RootAccessMode == 0) m_Root = 0;
        return RegErrorC::Make(c_regErrOpenKey);
    }
    // The old handle is closed only now, because the new one was opened through it and a failed
    // open has to leave it in place. A root passed in by the caller is left open.
    if (m_RootAccessMode != 0) (void)CloseKey(old);
    m_Root = opened;
    m_RootAccessMode |= access;
    return RegErrorC();
}

// Reduces any failure to 0. The store's own code appears only in the trace line, and the member
// functions report c_regErrOpenKey instead.
ConfRegKeyT RegKeyC::OpenKey(ConfRegKeyT root, const StringC& subKey, ConfRegSAMT access) {
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) {
        CMN_ASSERT_MSG(false, "m_Reg");
        return 0;
    }
    ConfRegKeyT handle = 0;
    // Read access is added to every request, so a write-only mask of 0x20006 reaches the store as
    // 0x2001F.
    const ErrorT rc = reg->OpenKey(root, subKey, access | c_regAccessRead, &handle);
    if (rc != 0) {
        if (TrcRegKeyOpen()) {
            TrcRegKeyOpen("RegKeyC::OpenKey(): RegOpenKeyEx failed (%S) for key \"%s\\%S\".",
                          ArgList << GetWindowsErrorMsg(static_cast<long>(rc))
                                  << HKEYToString(root) << subKey);
        }
        return 0;
    }
    return handle;
}

// Asks for the mask the object already has, so an open handle is reused and never reopened by this
// form.
RegErrorC RegKeyC::OpenKey() { return OpenKey(m_AccessMode); }

RegErrorC RegKeyC::OpenKey(ConfRegSAMT access) {
    // A key opened for reading has 0x20019. A write request of 0x20006 shares only the bit 0x20000
    // with it, so the handle is closed and opened again with the wider mask.
    if (m_HKey != 0 && (m_AccessMode & access) != access) {
        TrcRegKeyOpen("RegKeyC::OpenKey(): different access mode required.", ArgListNull);
        (void)CloseKey();
        // The result of closing is ignored: the handle is 0 either way, and the branch below opens
        // a new one.
        m_HKey = 0;
    }
    if (m_HKey == 0) {
        if (m_Root == 0) return RegErrorC::Make(c_regErrInvalidKey);
        // The mask only grows. Here 0x20019 and 0x20006 give 0x2001F, so reads and writes can then
        // alternate on one handle without reopening. The wider mask stays even when the open
        // fails.
        m_AccessMode |= access;
        m_HKey = OpenKey(m_Root, m_SubKey, m_AccessMode);
        if (m_HKey == 0) return RegErrorC::Make(c_regErrOpenKey);
    }
    return RegErrorC();
}

RegErrorC RegKeyC::CloseKey() {
    const RegErrorC r = CloseKey(m_HKey);
    m_HKey = 0;
    return r;
}

RegErrorC RegKeyC::CloseKey(ConfRegKeyT handle) {
    // Closing 0 counts as an error, which is why callers test the handle before they close it.
    if (handle == 0) return RegErrorC::Make(c_regErrCloseKey);
    // Reads the pointer without a lookup: a handle to be closed came from an earlier open, and
    // that open already went through GetRegistry.
    ConfRegistryI* reg = __atomic_load_n(&m_Reg, __ATOMIC_ACQUIRE);
    if (reg == nullptr) {
        CMN_ASSERT_MSG(false, "m_Reg");
        return RegErrorC::Make(c_regErrUnavailable);
    }
    const ErrorT rc = reg->CloseKey(handle);
    if (rc != 0) return RegErrorC::FromStore(c_regErrCloseKey, rc);
    return RegErrorC();
}

// ---- Keys --------------------------------------------------------------------

RegErrorC RegKeyC::CreateKey() {
    tracePath(TrcRegKeyCreateSubKey, "RegKeyC::CreateKey(): Creating: ", KeyPath(), "");
    // An open handle means the key is there, so neither the root nor the access mask is touched.
    if (m_HKey != 0) return RegErrorC();
    // The key is created below m_Root, so it is the root handle that needs write access at this
    // point.
    const RegErrorC root = OpenRoot(c_regAccessReadWrite);
    if (root.IsError()) {
        TrcRegKeyOpen("RegKeyC::CreateKey(): Invalid Key!", ArgListNull);
        return root;
    }
    // Records the access for the new handle. A later SetValue finds the write bits present and
    // uses the handle as it is instead of reopening the key.
    m_AccessMode |= c_regAccessReadWrite;
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) return RegErrorC::Make(c_regErrUnavailable);
    ConfRegKeyT handle = 0;
    const ErrorT rc = reg->CreateKey(m_Root, m_SubKey, &handle);
    if (rc != 0) return RegErrorC::FromStore(c_regErrOpenKey, rc);
    // Set only after success, so a failed creation leaves the object without a key handle and the
    // next call tries again.
    m_HKey = handle;
    return RegErrorC();
}

RegErrorC RegKeyC::DeleteKey() {
    if (m_HKey != 0) {
        // The object gives up its own handle before the key is deleted. CloseKey clears m_HKey
        // even on failure, so calling DeleteKey again after this error goes straight on to the
        // root.
        const RegErrorC closed = CloseKey();
        if (closed.IsError()) return closed;
    }
    const RegErrorC root = OpenRoot(c_regAccessReadWrite);
    if (root.IsError()) {
        TrcRegKeyOpen("RegKeyC::DeleteKey(): Invalid Key!", ArgListNull);
        return root;
    }
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) return RegErrorC::Make(c_regErrUnavailable);
    ConfRegKeyT enumHandle = 0;
    ErrorT rc = reg->StartEnumerate(m_Root, m_SubKey, &enumHandle);
    if (rc != 0) return RegErrorC::FromStore(c_regErrDeleteKey, rc);
    StringC name;
    // Asks for the first subkey and the first value. Only c_confErrNoMoreItems for both counts as
    // empty; an item found, or any other error, makes the deletion stop.
    const bool empty =
        reg->GetEnumeratedKey(enumHandle, 0, &name) == c_confErrNoMoreItems &&
        reg->GetEnumeratedValue(enumHandle, 0, &name, nullptr, nullptr, nullptr) ==
            c_confErrNoMoreItems;
    (void)reg->EndEnumerate(enumHandle);
    // Tested after EndEnumerate, so the enumeration handle is given back on both paths and is no
    // longer open when the key is deleted.
    if (!empty) return RegErrorC::Make(c_regErrKeyNotEmpty);
    rc = DeleteKey(m_Root, m_SubKey, c_regAccessReadWrite);
    if (rc != 0) return RegErrorC::FromStore(c_regErrDeleteKey, rc);
    return RegErrorC();
}

// Returns the raw store code rather than a RegErrorC; DeleteKey() wraps it with c_regErrDeleteKey.
ErrorT RegKeyC::DeleteKey(ConfRegKeyT root, const StringC& subKey, ConfRegSAMT) const {
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) return c_regErrUnavailable;
    return reg->DeleteKey(root, subKey, false);
}

// Takes the same steps as DeleteKey but without the test for emptiness. The root and m_SubKey are
// kept, so CreateKey can make the key again on the same object.
RegErrorC RegKeyC::DestroyKey() {
    if (m_HKey != 0) {
        const RegErrorC closed = CloseKey();
        if (closed.IsError()) {
            TrcRegKeyDeleteKey("RegKeyC::DestroyKey(): failed to close key!", ArgListNull);
            return closed;
        }
    }
    const RegErrorC root = OpenRoot(c_regAccessReadWrite);
    if (root.IsError()) {
        TrcRegKeyOpen("RegKeyC::DestroyKey(): Invalid Key!", ArgListNull);
        return root;
    }
    return DestroyKey(m_Root, m_SubKey);
}

// Works only on the root and path it is given and does not look at m_HKey. The public form has to
// close that handle and widen the root first.
RegErrorC RegKeyC::DestroyKey(ConfRegKeyT root, const StringC& subKey) const {
    if (TrcRegKeyDeleteKey()) {
        TrcRegKeyDeleteKey("RegKeyC::DestroyKey(\"%s\\%S\")",
                           ArgList << HKEYToString(root) << subKey);
    }
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) return RegErrorC::Make(c_regErrUnavailable);
    const ErrorT rc = reg->DeleteKey(root, subKey, true);
    if (rc != 0) {
        if (TrcRegKeyDeleteKey()) {
            TrcRegKeyDeleteKey("RegKeyC::DestroyKey(): RegDeleteKey() failed! (%S)",
                               ArgList << GetWindowsErrorMsg(static_cast<long>(rc)));
        }
        return RegErrorC::FromStore(c_regErrDeleteKey, rc);
    }
    return RegErrorC();
}

RegErrorC RegKeyC::ExistsKey(JexBooleanT* exists, const char** missing) {
    // Both outputs are set before anything can fail, so the caller finds defined values after an
    // error too.
    if (exists != nullptr) *exists = false;
    if (missing != nullptr) *missing = nullptr;
    if (m_Root == 0) {
        TrcRegKeyOpen("RegKeyC::ExistsKey(): Invalid Key!", ArgListNull);
        return RegErrorC::Make(c_regErrInvalidKey);
    }
    (void)OpenKey();
    // The handle stays open after the check, so a following read or listing uses it directly.
    if (m_HKey != 0) {
        tracePath(TrcRegKeyOpen, "RegKeyC::ExistsKey(): ", KeyPath(), " exists.");
        if (exists != nullptr) *exists = true;
        return RegErrorC();
    }
    // A failed open for any reason is reported as a missing key: the call succeeds and *exists
    // stays false. Only a root of 0 gives an error.
    TrcRegKeyOpen("RegKeyC::ExistsKey(): OpenKey failed -> key does not exist.", ArgListNull);
    if (missing == nullptr) return RegErrorC();
    // The deepest ancestor that opens: the missing part starts after it.
    StringC path = m_SubKey;
    // Starts as the whole path, which is the answer when no ancestor opens or the path has a
    // single component.
    StringC lost = m_SubKey;
    for (;;) {
        // Cuts one component off the end per round. For "A\B\C" with only "A" present, the cut at
        // 3 leaves "A\B", which fails, and the cut at 1 leaves "A", which opens. The missing part
        // then starts at position 2 and is "B\C".
        const ssize_t cut = path.rfind('\\');
        if (cut < 0) break;
        path = path.substr(0, cut);
        const ConfRegKeyT probe = OpenKey(m_Root, path, m_AccessMode);
        if (probe != 0) {
            (void)CloseKey(probe);
            lost = m_SubKey.substr(static_cast<size_t>(cut) + 1);
            break;
        }
    }
    const char* bytes = lost.sys8();
    *missing = StrDup(bytes);
    // Released only after StrDup has copied the text, because bytes was obtained from lost.
    lost.sys8Release(bytes);
    return RegErrorC();
}

RegErrorC RegKeyC::Enumerate(StringArrayC*& names, bool keys) {
    const RegErrorC open = OpenKey();
    if (open.IsError()) return open;
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) return RegErrorC::Make(c_regErrUnavailable);
    // Created only after the key is open and the store is known, so the earlier error returns
    // leave the caller's pointer alone.
    names = new StringArrayC;
    // Has no count to go by and asks for rising indexes until the store reports the end. With
    // three names, indexes 0 to 2 are added and index 3 finishes the loop.
    for (ULongT index = 0;; ++index) {
        StringC name;
        // The remaining outputs of a value are passed as null, since the list holds names only.
        const ErrorT rc = keys ? reg->GetEnumeratedKey(m_HKey, index, &name)
                               : reg->GetEnumeratedValue(m_HKey, index, &name, nullptr, nullptr,
                                                         nullptr);
        if (rc == c_confErrNoMoreItems) return RegErrorC();
        if (rc != 0) return RegErrorC::FromStore(c_regErrEnumerate, rc);
        names->add(name);
    }
}

RegErrorC RegKeyC::GetAllKeys(StringArrayC*& names) { return Enumerate(names, true); }

RegErrorC RegKeyC::GetAllValues(StringArrayC*& names) { return Enumerate(names, false); }

// ---- Values ------------------------------------------------------------------

RegErrorC RegKeyC::ExistsValue(const char* name, JexBooleanT* result) {
    if (name == nullptr) {
        CMN_ASSERT_MSG(false, "val_name");
        return RegErrorC::Make(c_regErrQueryValue);
    }
    if (result == nullptr) {
        CMN_ASSERT_MSG(false, "p_Result");
        return RegErrorC::Make(c_regErrQueryValue);
    }
    // A key that cannot be opened is an error here, not an answer of false, and *result is then
    // left unset.
    const RegErrorC open = OpenKey();
    if (open.IsError()) return open;
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) return RegErrorC::Make(c_regErrUnavailable);
    const ErrorT rc =
        reg->ExistsBytes(m_HKey, emptyText(), StringC(name, StringC::CC_SYS8), nullptr, 0);
    // A value that is not found is a valid answer, so both codes lead to success and only other
    // codes are passed on as failures.
    if (rc == 0 || rc == c_confErrNotFound) {
        *result = rc == 0;
        return RegErrorC();
    }
    return RegErrorC::FromStore(c_regErrQueryValue, rc);
}

RegErrorC RegKeyC::GetValue(const char* name, JexRegValueI* value) {
    if (name == nullptr) {
        CMN_ASSERT_MSG(false, "val_name");
        return RegErrorC::Make(c_regErrReadValue);
    }
    if (value == nullptr) {
        CMN_ASSERT_MSG(false, "value");
        return RegErrorC::Make(c_regErrReadValue);
    }
    const RegErrorC open = OpenKey();
    if (open.IsError()) return open;
    JexStringTC in(StringC(name, StringC::CC_SYS8), JexStringTC::IN_PARAM);
    // The value object does the reading itself. This method only provides an open key and
    // translates the answer.
    return fromValue(value->GetRegValue(m_HKey, in.value()));
}

RegErrorC RegKeyC::GetValue(StringC name, JexRegValueI** value) {
    if (value == nullptr) {
        CMN_ASSERT_MSG(false, "value");
        return RegErrorC::Make(c_regErrReadValue);
    }
    const RegErrorC open = OpenKey();
    if (open.IsError()) return open;
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) return RegErrorC::Make(c_regErrUnavailable);
    ULongT type = 0;
    // A first read without a buffer fetches just the type, which decides the class to create. The
    // empty path addresses the value directly under m_HKey.
    const ErrorT rc = reg->ReadBytes(m_HKey, emptyText(), name, nullptr, nullptr, &type);
    if (rc != 0) return RegErrorC::FromStore(c_regErrQueryValue, rc);
    RegValueC* made = nullptr;
    switch (type) {
        case c_regTypeSz: made = new StringRegValueC(StringRegValueC::TYPE_SZ); break;
        case c_regTypeExpandSz: made = new StringRegValueC(StringRegValueC::TYPE_EXPAND_SZ); break;
        case c_regTypeMultiSz: made = new StringRegValueC(StringRegValueC::TYPE_MULTI_SZ); break;
        case c_regTypeBinary: made = new BinaryRegValueC(0); break;
        case c_regTypeDword: made = new DwordRegValueC(0); break;
        // Leaves before any object exists, so there is nothing to release.
        default: return RegErrorC::Make(c_regErrValueType);
    }
    JexStringTC in(name, JexStringTC::IN_PARAM);
    // The new object reads the value again by itself, this time with its data.
    const JexResultT read = made->GetRegValue(m_HKey, in.value());
    if (read != 0) {
        // A new object has one reference, so this deletes it. *value is assigned only after a
        // successful read, so the caller never sees the deleted object.
        made->Release();
        return fromValue(read);
    }
    *value = made;
    return RegErrorC();
}

RegErrorC RegKeyC::SetValue(const char* name, JexRegValueI* value) {
    if (name == nullptr) {
        CMN_ASSERT_MSG(false, "val_name");
        return RegErrorC::Make(c_regErrWriteValue);
    }
    if (value == nullptr) {
        CMN_ASSERT_MSG(false, "value");
        return RegErrorC::Make(c_regErrWriteValue);
    }
    // May close and reopen the key, which changes m_HKey. A copy of the handle taken earlier
    // through HKey() is then no longer valid.
    const RegErrorC open = OpenKey(c_regAccessWrite);
    if (open.IsError()) return open;
    JexStringTC in(StringC(name, StringC::CC_SYS8), JexStringTC::IN_PARAM);
    return fromValue(value->SetRegValue(m_HKey, in.value()));
}

RegErrorC RegKeyC::DeleteValue(const char* name) {
    const StringC valueName = name != nullptr ? StringC(name, StringC::CC_SYS8) : StringC();
    if (TrcRegKeyDeleteVal()) {
        // The trace shows "(Default)" for a null name only; an empty name is shown as it is,
        // although both delete the same value.
        TrcRegKeyDeleteVal("RegKeyC::DeleteValue(%S)",
                           ArgList << (name != nullptr ? valueName : ascii("(Default)")));
    }
    const RegErrorC open = OpenKey(c_regAccessWrite);
    if (open.IsError()) return open;
    ConfRegistryI* reg = GetRegistry();
    if (reg == nullptr) return RegErrorC::Make(c_regErrUnavailable);
    const ErrorT rc = reg->DeleteValue(m_HKey, emptyText(), valueName);
    if (rc != 0) return RegErrorC::FromStore(c_regErrDeleteValue, rc);
    return RegErrorC();
}
