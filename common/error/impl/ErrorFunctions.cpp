// The Error family: text and severity from the catalogue chain, recorded in
// the calling thread's buffer.
#include <string>

#include "common/cmnlib/assert.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "common/string/api/StringControls.h"

namespace {

StringC chainText(ErrSevT& sev, ErrorT err, const char* def_str) {
    return ErrGetCat()->getMessage(sev, err, def_str, nullptr);
}

ErrorT record(ErrorT err, ErrSevT sev, const StringC& text) {
    if (sev == ERR_SEV_NONE) {
        return err;
    }
    ErrBufI* buf = getErrBuf(2);
    if (CMN_ASSERT(buf != 0) == 0 && buf != nullptr) {
        buf->error(err, sev, text);
    }
    return err;
}

}  // namespace

StringC ErrorString(ErrSevT& sev, ErrorT err, const char* def_str) {
    return chainText(sev, err, def_str);
}

// The texts an error carries (names, a peer's lines) have their control
// characters escaped: only the record lays out its lines.
StringC ErrorString(ErrSevT& sev, ErrorT err, const char* def_str, const ArgListC& arglist) {
    return StringC::format(chainText(sev, err, def_str), StringEscapeArgs(arglist));
}

StringC ErrorStringVA(ErrSevT& sev, ErrorT err, const char* def_str, va_list params) {
    const char* fmt = def_str != nullptr ? def_str : "";
    va_list copy;
    va_copy(copy, params);
    ArgListC args = StringEscapeArgs(StringC::formatArgs(StringC(fmt, "utf8"), copy));
    va_end(copy);
    return StringC::format(chainText(sev, err, fmt), args);
}

ErrorT Error(ErrorT err, const char* def_str) {
    ErrSevT sev = ERR_SEV_ERROR;
    StringC text = ErrorString(sev, err, def_str);
    return record(err, sev, text);
}

ErrorT Error(ErrorT err, const char* def_str, const ArgListC& arglist) {
    ErrSevT sev = ERR_SEV_ERROR;
    StringC text = ErrorString(sev, err, def_str, arglist);
    return record(err, sev, text);
}

ErrorT ErrorVA(ErrorT err, const char* def_str, va_list params) {
    ErrSevT sev = ERR_SEV_ERROR;
    StringC text = ErrorStringVA(sev, err, def_str, params);
    return record(err, sev, text);
}

StringC getL10NMessage(ErrorT err, const char* def_str) {
    ErrSevT ignored = ERR_SEV_ERROR;
    return ErrorString(ignored, err, def_str);
}

StringC getL10NMessage(ErrorT err, const char* def_str, const ArgListC& arglist) {
    ErrSevT ignored = ERR_SEV_ERROR;
    return ErrorString(ignored, err, def_str, arglist);
}

ErrSequenceT ErrorCheckpoint() {
    ErrBufI* buf = getErrBuf(2);
    return buf != nullptr ? buf->checkpoint() : 1;
}

void ErrorRollback(ErrSequenceT seq) {
    ErrBufI* buf = getErrBuf(2);
    if (buf != nullptr) {
        buf->rollback(seq);
    }
}
