#include "common/reglib/RegErrorC.h"

#include "common/error/api/Error.h"

namespace {

const MessageT c_messages[] = {
    {c_regErrInvalidKey, MESSAGE_RECORD("e", "Invalid key specified")},
    {c_regErrOpenKey, MESSAGE_RECORD("e", "Failed to open key")},
    {c_regErrCloseKey, MESSAGE_RECORD("e", "Failed to close key")},
    {c_regErrDeleteKey, MESSAGE_RECORD("e", "Failed to delete key")},
    {c_regErrKeyNotEmpty, MESSAGE_RECORD("e", "Can not delete non-empty key")},
    {c_regErrDeleteValue, MESSAGE_RECORD("e", "Failed to delete value")},
    {c_regErrReadValue, MESSAGE_RECORD("e", "Failed to read value")},
    {c_regErrWriteValue, MESSAGE_RECORD("e", "Failed to write value")},
    {c_regErrValueType, MESSAGE_RECORD("e", "Value type is different to expected type")},
    {c_regErrQueryValue, MESSAGE_RECORD("e", "Failed to query registry value")},
    {c_regErrEnumerate, MESSAGE_RECORD("e", "Failed to enumerate registry key")},
    {c_regErrUnavailable, MESSAGE_RECORD("e", "The registry is unavailable")},
};

}  // namespace

const MessageTableC c_regMessages(c_messages);

StringC RegDefaultText(ErrorT code) {
    const char* record = c_regMessages.Record(code & 0xFFFFFFFF);
    return record != nullptr ? StringC(record, StringC::CC_ASCII) : StringC();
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
