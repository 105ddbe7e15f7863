/*
 * Holds the default records of the package cache's messages and sends them either to the error
 * buffer and the user or to the log. The senders look up their record in c_lodMessages by code,
 * except lod_LogRecord, which takes one from its caller. Arguments travel as variable arguments
 * and are read by the record's own conversions, so the two must agree in type and order.
 */
#include "lodlib/lod_Messages.h"

#include "common/error/api/Error.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "osdlib/osd_DocumentFactoryC.h"

namespace {

// %S goes with a StringC pointer and %s with a plain char pointer, as the log calls below pass
// them. Changing a conversion here means changing the calls that use its code.
const MessageT c_messages[] = {
    {c_msgPkgDirMissing, MESSAGE_RECORD("e", "Cannot create the software package cache directory \"%1$S\"")},
    {c_msgNoWritePermission, MESSAGE_RECORD("e", "No permission to write \"%1$S\"")},
    {c_msgNoAppName, MESSAGE_RECORD("e", "The application does not have a name. Possibly the catalog is corrupted")},
    {c_msgMapWriteFailed, MESSAGE_RECORD("e", "Cannot update the map file for the software package cache")},
    {c_msgCacheDirFailed, MESSAGE_RECORD("e", "The software package cache directory \"%1$S\" cannot be created")},
    {c_msgLockDenied, MESSAGE_RECORD("e", "Access denied locking the map file for the software package cache")},
    {c_msgRenameFailed, MESSAGE_RECORD("e", "Cannot rename \"%1$S\" to \"%2$S\"")},
    {c_msgCopyFailed, MESSAGE_RECORD("e", "Cannot copy \"%1$S\" to \"%2$S\"")},
    {c_msgCacheCorrupted, MESSAGE_RECORD("i", "Software package cache '%1$S' is corrupted. Begin self-healing.")},
    {c_msgConverting, MESSAGE_RECORD("i", "Converting '%1$S' to '%2$S'.")},
    {c_msgNoPackageToRemove, MESSAGE_RECORD("e", "Cannot find package '%1$S' when removing package")},
    {c_msgNoPackageToFinalize, MESSAGE_RECORD("e", "Cannot find package '%1$S' when finalizing package installation")},
    {c_msgCannotOpenCatalog, MESSAGE_RECORD("e", "Cannot open the catalog\n\"%1$s\"")},
    {c_msgDescriptionUnread, MESSAGE_RECORD("w", "WARNING: The package description '%1$s' is not read: %2$s")},
    {c_msgDescriptionFaulty, MESSAGE_RECORD("w", "WARNING: The package description '%1$s' is read despite its errors; the last: %2$s")},
};

}  // namespace

const MessageTableC c_lodMessages(c_messages);

void lod_Report(ngi_InformInteractionI* inform, ErrorT code, const ArgListC& args) {
    (void)Error(code, c_lodMessages.Record(code), args);
    // Error must have recorded the message before this flush, which passes on what the buffer
    // holds.
    if (inform != nullptr) (void)inform->FlushErrorBuffer(nullptr, 0, nullptr, nullptr, nullptr);
}

void lod_Log(ErrorT code, const StringC* arg1, const StringC* arg2) {
    lod_LogRecord(code, c_lodMessages.Record(code), arg1, arg2);
}

void lod_LogRecord(ErrorT code, const char* record, const StringC* arg1, const StringC* arg2) {
    (void)log_LogManagerC::Instance().Log('G', 0, code, record, arg1, arg2);
}

// c_msgMapWriteFailed reads no argument, so its detail becomes "(%1$s)". c_msgCacheDirFailed
// already reads %1$S, so its detail becomes "(%2$s)". A code without a record leaves only the
// detail.
std::string lod_DetailRecord(ErrorT code, bool withArg1) {
    const char* record = c_lodMessages.Record(code);
    return std::string(record != nullptr ? record : "") + (withArg1 ? " (%2$s)" : " (%1$s)");
}

void lod_LogDetail(ErrorT code, const StringC* arg1, const std::string& detail) {
    // The variable arguments are read by the record's own conversions: the
    // detail is the first argument of a record that reads none.
    const std::string record = lod_DetailRecord(code, arg1 != nullptr);
    log_LogManagerI& log = log_LogManagerC::Instance();
    // One call cannot serve both cases: a null arg1 would still take the first place, and %1$s
    // would read it instead of the detail.
    if (arg1 != nullptr) {
        (void)log.Log('G', 0, code, record.c_str(), arg1, detail.c_str());
    } else {
        (void)log.Log('G', 0, code, record.c_str(), detail.c_str());
    }
}

void lod_LogDescription(const char* path, const osd_DocumentFactoryI* reader, bool read) {
    // The cast gives null for a null reader or one of another kind, and then there are no parser
    // words to use.
    const osd_DocumentFactoryC* parsing = dynamic_cast<const osd_DocumentFactoryC*>(reader);
    std::string words = parsing != nullptr ? parsing->GetParserText() : "";
    // Parser words on a description that was read mean it was accepted with errors, which is still
    // logged.
    if (read && words.empty()) return;
    if (words.empty() && reader != nullptr) {
        // A missing file is no description: its caller says what that means.
        const char* status = nullptr;
        if (reader->GetError(status) == OSD_ERROR_FILE_NOT_FOUND) return;
        words = status != nullptr ? status : "";
    }
    // Only a refused description gets here without words, when neither the parser nor the reader
    // gave a reason.
    if (words.empty()) words = "it holds no root element";
    const ErrorT code = read ? c_msgDescriptionFaulty : c_msgDescriptionUnread;
    (void)log_LogManagerC::Instance().Log('G', 0, code, c_lodMessages.Record(code),
                                          path != nullptr ? path : "", words.c_str());
}
