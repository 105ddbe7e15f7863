#include "common/reglib/RegErrorC.h"

#include "common/error/api/Error.h"

namespace {

struct RegMessageT {
    ErrorT m_code;
    const char* m_text;  // 0x01, style, 0x01, severity, 0x01, problem
};

const RegMessageT c_messages[] = {
    {c_regErrInvalidKey, "\001\001e\001Invalid key specified"},
    {c_regErrOpenKey, "\001\001e\001Failed to open key"},
    {c_regErrCloseKey, "\001\001e\001Failed to close key"},
    {c_regErrDeleteKey, "\001\001e\001Failed to delete key"},
    {c_regErrKeyNotEmpty, "\001\001e\001Can not delete non-empty key"},
    {c_regErrDeleteValue, "\001\001e\001Failed to delete value"},
    {c_regErrReadValue, "\001\001e\001Failed to read value"},
    {c_regErrWriteValue, "\001\001e\001Failed to write value"},
    {c_regErrValueType, "\001\001e\001Value type is different to expected type"},
    {c_regErrQueryValue, "\001\001e\001Failed to query registry value"},
    {c_regErrEnumerate, "\001\001e\001Failed to enumerate registry key"},
    {c_regErrUnavailable, "\001\001e\001The registry is unavailable"},
};

}  // namespace

StringC RegDefaultText(ErrorT code) {
    const ErrorT low = code & 0xFFFFFFFF;
    for (const RegMessageT& m : c_messages) {
        if (m.m_code == low) return StringC(m.m_text, StringC::CC_ASCII);
    }
    return StringC();
}

StringC GetWindowsErrorMsg(long code) { return getL10NMessage(code, nullptr); }

RegErrorC::RegErrorC(int set, int id, const StringC& def, const StringC& err)
    : m_Set(set), m_ID(id), m_DefaultString(def), m_ErrorString(err) {}

RegErrorC::RegErrorC(ErrorT code, const StringC& def, const StringC& err)
    : m_Set(static_cast<S32BitT>((code >> 16) & 0xFFF)),
      m_ID(static_cast<S32BitT>(code & 0xFFFF)),
      m_DefaultString(def),
      m_ErrorString(err) {}

RegErrorC::RegErrorC(BooleanT ok, int set, int id, const StringC& def)
    : RegErrorC(ok, set, id, def, StringC()) {}

RegErrorC::RegErrorC(BooleanT ok, int set, int id, const StringC& def, const StringC& err)
    : RegErrorC(set, id, def, err) {
    if (ok) *this = RegErrorC();
}

RegErrorC::RegErrorC(BooleanT ok, ErrorT code, const StringC& def)
    : RegErrorC(ok, code, def, StringC()) {}

RegErrorC::RegErrorC(BooleanT ok, ErrorT code, const StringC& def, const StringC& err)
    : RegErrorC(code, def, err) {
    if (ok) *this = RegErrorC();
}

RegErrorC RegErrorC::Make(ErrorT code, const StringC& err) {
    return RegErrorC(code, RegDefaultText(code), err);
}

RegErrorC RegErrorC::FromStore(ErrorT code, ErrorT storeCode) {
    return Make(code, GetWindowsErrorMsg(static_cast<long>(storeCode)));
}

ErrorT RegErrorC::GetErrorT() const {
    return static_cast<ErrorT>(0xE0000000u | (static_cast<U32BitT>(m_Set) << 16) |
                               (static_cast<U32BitT>(m_ID) & 0xFFFFu));
}
