/*
 * Gives the registry value classes their reference count, interface query, type names and the two
 * store calls behind their reads and writes. ReadRegistry asks the store twice, first for type and
 * size and then for the data, so a wrong type is refused before a buffer is allocated. Both calls
 * get the store from RegKeyC::GetRegistry and report failures as RegErrorC.
 */
#include "common/reglib/RegValueC.h"

#include "common/cmnlib/assert.h"
#include "common/cmnlib/task/PrefsMessages.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/reglib/RegKeyC.h"
#include "common/reglib/RegAscii.h"
#include "common/reglib/RegTrace.h"
#include "common/string/api/ArgListC.h"

namespace {

const char* const c_className = "RegValueC";

struct TypeNameT {
    ULongT m_type;
    const char* m_name;
};

const TypeNameT c_typeNames[] = {{c_regTypeSz, "SZ"},
                                 {c_regTypeExpandSz, "EXPAND_SZ"},
                                 {c_regTypeBinary, "BINARY"},
                                 {c_regTypeDword, "DWORD"},
                                 {c_regTypeMultiSz, "MULTI_SZ"}};


}  // namespace

// Counting from 0 through AddRef sends the first reference through ComAddRef like later ones.
RegValueC::RegValueC() : m_RefCount(0) { AddRef(); }

RegValueC::~RegValueC() {}

JexResultT RegValueC::QueryInterface(const JEXGUID& iid, void** out) {
    // No trace lines here, unlike ComQueryInterface.
    *out = nullptr;
    if (iid == IID_JexRegValue || iid == IID_IUnknown) {
        *out = static_cast<JexRegValueI*>(this);
        // This reference belongs to the caller, who gives it back with Release.
        AddRef();
        return 0;
    }
    return toJexResult(0x80000003u);
}

JexLongT RegValueC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT RegValueC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) {
        delete this;
    }
    // The count is a local copy, so returning it does not touch the object that may just have been
    // deleted.
    return count;
}

StringC RegValueC::TypeToString(ULongT type) {
    for (const TypeNameT& t : c_typeNames) {
        if (t.m_type == type) return StringC(t.m_name, StringC::CC_ASCII);
    }
    return StringC();
}

ULongT RegValueC::StringToType(const char* text) {
    if (text == nullptr) return 0;
    for (const TypeNameT& t : c_typeNames) {
        if (RegSameAscii(text, t.m_name)) return t.m_type;
    }
    // No entry in the table has the code 0, so it can stand for an unknown name.
    return 0;
}

bool RegValueC::IsSecretName(const char* name) { return IsSecretPrefName(name); }

// Affects only trace text, not the stored data. The mask has a fixed length, so it does not show
// how long the value is.
StringC RegValueC::Shown(const char* name, const StringC& value) {
    return IsSecretName(name) ? StringC("********", StringC::CC_ASCII) : value;
}

RegErrorC RegValueC::ReadRegistry(ConfRegKeyT key, StringC name, ULongT type, BYTE** data,
                                  ULongT* size) {
    if (type == 0) {
        CMN_ASSERT_MSG(false, "attr_type");
        return RegErrorC::Make(c_regErrReadValue);
    }
    if (data == nullptr) {
        CMN_ASSERT_MSG(false, "value");
        return RegErrorC::Make(c_regErrReadValue);
    }
    // Without the size there is no way to tell whether the caller's buffer is large enough.
    if (*data != nullptr && size == nullptr) {
        TrcRegValGet("RegValueC::ReadRegistry() called with invalid params. Buffer passed in, "
                     "but not its size",
                     ArgListNull);
        return RegErrorC::Make(c_regErrReadValue);
    }
    ConfRegistryI* reg = RegKeyC::GetRegistry();
    if (reg == nullptr) {
        CMN_ASSERT_MSG(false, "reg");
        return RegErrorC::Make(c_regErrUnavailable);
    }
    const StringC empty;
    ULongT needed = 0;
    ULongT stored = 0;
    ErrorT rc = reg->ReadBytes(key, empty, name, nullptr, &needed, &stored);
    if (rc != 0) {
        return RegErrorC::FromStore(c_regErrReadValue, rc);
    }
    if (stored != type) {
        return RegErrorC::Make(c_regErrValueType);
    }
    // A value without data still gets one byte, so the zero written to the first byte below has
    // room.
    if (needed == 0) needed = 1;
    // With 40 bytes stored, a 16-byte buffer is replaced and a 64-byte one is kept. The null test
    // comes first because size may itself be null when no buffer was passed.
    if (*data == nullptr || *size < needed) {
        delete[] *data;
        *data = new BYTE[needed];
    }
    (*data)[0] = 0;
    ULongT length = needed;
    rc = reg->ReadBytes(key, empty, name, *data, &length, &stored);
    if (rc != 0) {
        // *data may already be a new array here. It belongs to the caller, who must free it after
        // an error too.
        return RegErrorC::FromStore(c_regErrReadValue, rc);
    }
    // Reports the length of the data read, which can be smaller than a buffer that was kept.
    if (size != nullptr) *size = length;
    if (TrcRegValGet()) {
        TrcRegValGet("RegValueC::ReadRegistry(): succeeded: Type = %s, Name = %s, Data stored @ %p",
                     ArgList << TypeToString(type) << name << static_cast<const void*>(*data));
    }
    return RegErrorC();
}

RegErrorC RegValueC::WriteRegistry(ConfRegKeyT key, StringC name, ULongT type, const BYTE* data,
                                   ULongT size) {
    ConfRegistryI* reg = RegKeyC::GetRegistry();
    if (reg == nullptr) {
        CMN_ASSERT_MSG(false, "reg");
        return RegErrorC::Make(c_regErrUnavailable);
    }
    const ErrorT rc = reg->CreateBytes(key, StringC(), name, type, data, size);
    if (rc != 0) {
        return RegErrorC::FromStore(c_regErrWriteValue, rc);
    }
    TrcRegValSet("RegValueC::WriteRegistry", ArgListNull);
    return RegErrorC();
}
