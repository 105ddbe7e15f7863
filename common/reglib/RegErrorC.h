// RegErrorC: the result of a registry operation, with the default text of
// its code and the catalogue text of the store failure behind it.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// Result codes of the registry API (message set 0xA6).
constexpr ErrorT c_regErrInvalidKey = 0xE0A60002;     // the root handle is 0
constexpr ErrorT c_regErrOpenKey = 0xE0A60004;        // opening or creating a key
constexpr ErrorT c_regErrCloseKey = 0xE0A60005;       // closing a handle
constexpr ErrorT c_regErrDeleteKey = 0xE0A60008;      // deleting or destroying a key
constexpr ErrorT c_regErrKeyNotEmpty = 0xE0A60009;    // DeleteKey of a key with content
constexpr ErrorT c_regErrDeleteValue = 0xE0A6000A;    // DeleteValue
constexpr ErrorT c_regErrReadValue = 0xE0A6000B;      // reading value data
constexpr ErrorT c_regErrWriteValue = 0xE0A6000C;     // writing value data
constexpr ErrorT c_regErrValueType = 0xE0A6000D;      // stored type differs from the reader's
constexpr ErrorT c_regErrQueryValue = 0xE0A6000E;     // type query, ExistsValue
constexpr ErrorT c_regErrEnumerate = 0xE0A60010;      // GetAllKeys, GetAllValues
constexpr ErrorT c_regErrUnavailable = 0xE0A60011;    // the store could not be reached

// The default records of the codes above.
extern const MessageTableC c_regMessages;

// The default message record of a code above (severity 'e'); the empty
// text for any other code.
StringC RegDefaultText(ErrorT code);

// The catalogue text of a store result code.
StringC GetWindowsErrorMsg(long code);

// Success when both m_Set and m_ID are 0. Copyable value.
class RegErrorC {
public:
    RegErrorC() : m_Set(0), m_ID(0) {}
    RegErrorC(int set, int id, const StringC& def) : RegErrorC(set, id, def, StringC()) {}
    RegErrorC(int set, int id, const StringC& def, const StringC& err);
    RegErrorC(ErrorT code, const StringC& def) : RegErrorC(code, def, StringC()) {}
    RegErrorC(ErrorT code, const StringC& def, const StringC& err);
    // With ok true: success with both texts empty, whatever else is given.
    RegErrorC(BooleanT ok, int set, int id, const StringC& def);
    RegErrorC(BooleanT ok, int set, int id, const StringC& def, const StringC& err);
    RegErrorC(BooleanT ok, ErrorT code, const StringC& def);
    RegErrorC(BooleanT ok, ErrorT code, const StringC& def, const StringC& err);
    // A bool literal picks the forms above (bool to int would win otherwise).
    RegErrorC(bool ok, int set, int id, const StringC& def)
        : RegErrorC(static_cast<BooleanT>(ok), set, id, def) {}
    RegErrorC(bool ok, int set, int id, const StringC& def, const StringC& err)
        : RegErrorC(static_cast<BooleanT>(ok), set, id, def, err) {}
    RegErrorC(bool ok, ErrorT code, const StringC& def)
        : RegErrorC(static_cast<BooleanT>(ok), code, def) {}
    RegErrorC(bool ok, ErrorT code, const StringC& def, const StringC& err)
        : RegErrorC(static_cast<BooleanT>(ok), code, def, err) {}
    RegErrorC(const RegErrorC& other) = default;
    RegErrorC& operator=(const RegErrorC& other) = default;

    // The code with its default text; err is the store's text, when any.
    static RegErrorC Make(ErrorT code, const StringC& err = StringC());
    // Make(code, GetWindowsErrorMsg(storeCode)).
    static RegErrorC FromStore(ErrorT code, ErrorT storeCode);

    int& Set() { return m_Set; }
    int& ID() { return m_ID; }
    StringC DefaultString() const { return m_DefaultString; }
    StringC ErrorString() const { return m_ErrorString; }
    // 0xE0000000 | m_Set << 16 | (m_ID & 0xFFFF); 0xE0000000 for success,
    // so callers take the code only of an error.
    ErrorT GetErrorT() const;
    bool IsOK() const { return m_Set == 0 && m_ID == 0; }
    bool IsError() const { return !IsOK(); }
    // Compare the code only.
    bool operator==(const RegErrorC& other) const {
        return m_Set == other.m_Set && m_ID == other.m_ID;
    }
    bool operator!=(const RegErrorC& other) const { return !(*this == other); }

    S32BitT m_Set;
    S32BitT m_ID;
    StringC m_DefaultString;
    StringC m_ErrorString;
};

// The code of r, or 0 for success.
inline ErrorT RegResultCode(const RegErrorC& r) { return r.IsOK() ? 0 : r.GetErrorT(); }
