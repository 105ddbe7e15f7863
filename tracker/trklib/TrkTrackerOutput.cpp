// The run's output: the inventory file, the delta, the tamper seal and the
// gzip (or plain) copy in the upload directory.
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <memory>
#include <string>

#include "common/cmnlib/GzCopy.h"
#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileServiceI.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/api/TraceClassC.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerC.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

TraceClassC s_trcGenerate = {nullptr, "Tracker/Inventory/Generate"};
TraceClassC s_trcCompress = {nullptr, "Tracker/Inventory/Compress"};

// The changed elements went into the delta's Update and Add sections (the
// Remove section holds previous ones); they come back, so that a full
// inventory made later in the run (the fallback when the delta cannot be
// saved, or a full sent in place of a delta that waits) writes this run's
// whole document.
void restoreChanged(TrkInventoryC* diff, TrkInventoryC* into) {
    for (size_t s = 1; s < diff->numChildren(); ++s) {
        TrkInventoryEntityC* section = TrkInventoryEntityC::FromNode(diff->getChild(s));
        while (section != nullptr && section->numChildren() > 0) {
            TrkInventoryEntityC* child = TrkInventoryEntityC::FromNode(section->getChild(0));
            child->AddRef();
            section->UnlinkChild(child);
            (void)into->AddEntity(child, nullptr);
            child->Release();
        }
    }
}

std::string sys8(const StringC& s) { return std::string(Sys8C(s).value()); }

// Records why a file could not be written (the system's text for its errno,
// "No space left on device" and the like) ahead of the run's own error, so
// that the message and the log say the cause.
void recordWriteCause(ErrorT p_Cause) {
    if (failed(p_Cause)) (void)Error(p_Cause, "");
}

}  // namespace

StringC TrkTrackerC::NewGuid() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return StringC(text, StringC::CC_ASCII);
}

JexResultT TrkTrackerC::GenerateInventory(JexSXTInventoryI* inventory, char* fileName,
                                          JexSXContextI* context) {
    s_trcGenerate("Started generating inventory\n", ArgListC());
    if (inventory == nullptr || fileName == nullptr || context == nullptr) {
        CMN_ASSERT_MSG(false, "(p_Inventory && p_Filename && p_Preferences)");
        return toJexResult(c_errBadArgument);
    }
    const FileNameC file(StringC(fileName, StringC::CC_SYS8));
    const StringC path = file.getPath();
    TrkLog(c_msgGenerateStarted, c_txtGenerateStarted, &path);
    const FileNameC parent = file.getParent();
    (void)FileService()->mkdir(&parent, 1);
    m_LastWritten = TrkFileIdT();
    struct stat written;
    ErrorT result = XmlSaveFileReplacingName(&file, static_cast<TrkXmlDocumentI*>(m_Inventory), &written);
    if (succeeded(result)) m_LastWritten = TrkFileIdT::Of(written);
    TrkRunDisplay::FlushMessageQueue();
    if (failed(result)) {
        if (!TrkRunDisplay::IsCancelled()) recordWriteCause(result);
        result = TrkRunDisplay::IsCancelled() ? Error(c_msgCancelled, c_txtCancelled)
                                              : Error(c_msgRawInventory, c_txtRawInventory);
    } else {
        TrkLog(c_msgGenerateFinished, c_txtGenerateFinished);
    }
    TrkRunDisplay::NextStatusItem(succeeded(result));
    s_trcGenerate("Finished generating inventory\n", ArgListC());
    return toJexResult(static_cast<U32BitT>(result));
}

ErrorT TrkTrackerC::GenerateDiff(FileNameC& base, FileNameC& delta) {
    if (m_Inventory == nullptr) return c_errFailure;
    TrkInventoryC* diff = nullptr;
    ErrorT result = m_Inventory->GenerateDiff(base, &diff);
    if (succeeded(result)) {
        const FileNameC parent = delta.getParent();
        (void)FileService()->mkdir(&parent, 1);
        m_LastWritten = TrkFileIdT();
        struct stat written;
        const ErrorT saved = XmlSaveFileReplacingName(&delta, static_cast<TrkXmlDocumentI*>(diff), &written);
        if (saved == 0) m_LastWritten = TrkFileIdT::Of(written);
        if (saved != 0) {
            recordWriteCause(saved);
            result = c_errFailure;
        }
        restoreChanged(diff, m_Inventory);
    }
    TrkRunDisplay::FlushMessageQueue();
    if (failed(result)) {
        result = Error(c_msgRawInventory, c_txtRawInventory);
    } else if (TrkRunDisplay::IsCancelled()) {
        result = Error(c_msgCancelled, c_txtCancelled);
    }
    if (diff != nullptr) diff->Release();
    return result;
}

ErrorT TrkTrackerC::CompressInventory(FileNameC& source, FileNameC& target, const TrkFileIdT& written) {
    s_trcCompress("Started compressing inventory\n", ArgListC());
    TrkLog(c_msgCompressStarted, c_txtCompressStarted);
    if (!source.isValid() || !target.isValid()) return c_errFailure;
    const FileNameC parent = target.getParent();
    (void)FileService()->mkdir(&parent, 1);
    // The name is opened once and checked; the copy is made from that
    // descriptor, never from the name again.
    const std::string sourcePath = sys8(source.getPath());
    const int in = TrkOpenWritten(sourcePath, written);
    const int openErrno = errno;
    const int copied = in >= 0 ? gzcopyFrom(in, sys8(target.getPath()).c_str()) : Z_OK;
    const int copyErrno = errno;
    if (in >= 0) close(in);
    ErrorT result = in >= 0 && copied == 0 ? 0 : c_errFailure;
    TrkRunDisplay::FlushMessageQueue();
    if (failed(result)) {
        if (in < 0) {
            TrkRecordUnreadWritten(sourcePath, openErrno);
        } else if (!TrkRunDisplay::IsCancelled() && (copied == Z_ERRNO || copied == Z_MEM_ERROR)) {
            const int cause = copied == Z_MEM_ERROR ? ENOMEM : copyErrno != 0 ? copyErrno : EIO;
            recordWriteCause(errnoResult(cause));
        }
        result = TrkRunDisplay::IsCancelled() ? Error(c_msgCancelled, c_txtCancelled)
                                              : Error(c_msgCompressFailed, c_txtCompressFailed);
    } else {
        TrkLog(c_msgCompressFinished, c_txtCompressFinished);
    }
    s_trcCompress("Finished compressing inventory\n", ArgListC());
    return result;
}

void TrkTrackerC::RemoveTemporaries(const OutputFilesT& files) {
    FileServiceI* fs = FileService();
    if (files.m_HasPending) (void)fs->remove(&files.m_Pending, 1, 0);
    if (files.m_HasDelta) (void)fs->remove(&files.m_Delta, 1, 0);
    if (files.m_HasCopy && fs->exists(&files.m_Copy)) {
        (void)fs->remove(&files.m_Copy, 1, 0);
    }
}
