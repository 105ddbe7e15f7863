// The output steps of a run, in order: name the inventory file, move the
// previous one aside, write the full inventory, make the delta, clean the
// upload directory, seal the kept file and place the final file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/ReplaceFile.h"
#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/error/api/NewestFailure.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileErrors.h"
#include "common/file/FileServiceI.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/TrkFailureCause.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTamperSeal.h"
#include "tracker/trklib/TrkTempFolder.h"
#include "tracker/trklib/TrkTrackerC.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "tracker/trklib/TrkWaitingCopy.h"
#include "tracker/trklib/TrkWrittenFile.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

ErrorT fromJex(JexResultT r) { return static_cast<ErrorT>(static_cast<uint32_t>(r)); }

// A new empty file "tqm" + number + suffix in dir, made exclusively (0600),
// so no one else can have taken the name first.
ErrorT makeTemp(const FileNameC& dir, const StringC& suffix, FileNameC& made) {
    std::unique_ptr<FileNameC> name(FileService()->createTempFile(&dir, ascii("tqm"), suffix, 1));
    if (!name) return c_errFailure;
    made = *name;
    return 0;
}

// The plain copy in the upload folder, made from the file written at from
// (opened once and checked): replaces whatever lies at the final name
// without opening it; the reason is recorded on failure.
ErrorT copyFile(const FileNameC& from, const TrkFileIdT& written, const FileNameC& to) {
    const std::string source(Sys8C(from.getPath()).value());
    const int in = TrkOpenWritten(source, written);
    if (in < 0) {
        TrkRecordUnreadWritten(source, errno);
        return c_errFailure;
    }
    const int copied = ReplaceFileCopyFrom(in, Sys8C(to.getPath()).value());
    const int cause = errno;
    close(in);
    if (copied == 0) return 0;
    (void)FileSysError(cause);
    return c_errFailure;
}

ErrorT renameFile(const FileNameC& from, const FileNameC& to) {
    return FileService()->rename(&from, &to) == 0 ? 0 : c_errFailure;
}

// The entries of dir that are no folders (a link counts as itself), which
// a full inventory supersedes.
ErrorT listWaiting(const FileNameC& dir, std::vector<FileNameC>& waiting) {
    FileServiceI* fs = FileService();
    FileListerI* lister = fs->getLister(&dir, 0);
    if (lister == nullptr) return c_errFailure;
    for (;;) {
        FileNameC* entry = nullptr;
        BooleanT isDir = 0;
        if (lister->getNext(entry, isDir) != 0) break;
        std::unique_ptr<FileNameC> owned(entry);
        if (owned && !isDir) waiting.push_back(*owned);
    }
    return 0;
}

// The mode of the kept inventory's successor: the kept file's own (a
// regular file of this user), else what a plain create gives.
mode_t keptMode(const std::string& kept) {
    struct stat st;
    if (lstat(kept.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
        return ReplaceFileKeptMode(st.st_mode);
    }
    return ReplaceFileCreateMode(0644);
}

// Gives the file this run wrote at pending (only while the name holds it)
// the kept one's mode and puts it in the kept one's place. When it cannot,
// the kept one goes too: the next run then has no base and sends a full
// inventory, as the base must be what the upload was last handed.
ErrorT keepPending(const FileNameC& pending, const TrkFileIdT& written, const FileNameC& kept) {
    const std::string pendingPath(Sys8C(pending.getPath()).value());
    const int fd = TrkOpenWritten(pendingPath, written);
    int cause = errno;
    bool placed = false;
    if (fd >= 0) {
        placed = fchmod(fd, keptMode(Sys8C(kept.getPath()).value())) == 0 && renameFile(pending, kept) == 0;
        cause = errno;
        close(fd);
    }
    if (placed) return 0;
    if (fd < 0) {
        TrkRecordUnreadWritten(pendingPath, cause);
    } else {
        (void)FileSysError(cause);
    }
    (void)FileService()->remove(&kept, 1, 0);
    return Error(c_msgRawInventory, c_txtRawInventory);
}

// Removes the earlier copies a full inventory supersedes, once its own
// copy (final) is safe; a link is removed, not followed.
void removeSuperseded(const std::vector<FileNameC>& waiting, const FileNameC& final) {
    for (const FileNameC& copy : waiting) {
        if (copy.compareTo(&final) != 0) (void)FileService()->remove(&copy, 1, 0);
    }
}

// The state the steps share.
struct StepsT {
    ErrorT m_Result = 0;
    bool m_Difference = false;
    bool m_Incremental = false;
    bool m_GuidAsName = false;
    StringC m_Extension;
    FileNameC m_Source;
    TrkFileIdT m_SourceId;
    FileNameC m_UploadDirectory;
    std::vector<FileNameC> m_Superseded;  // earlier copies a full one replaces
    bool ok() const { return succeeded(m_Result); }
};

// Appends the tamper seal to path when TamperShield asks for it. A file
// this run wrote (p_Written) is read only while its name holds it, and the
// sealed file then takes its place, as the source too where it was that.
void sealFile(TrkPreferencesT& prefs, const FileNameC& path, TrkFileIdT* p_Written, StepsT& st) {
    if (!TrkPrefFlag(prefs, "TamperShield")) return;
    const StringC key = TrkPrefText(prefs, "TamperShieldKey");
    const Sys8C pathText(path.getPath());
    if (key.isEmpty()) {
        TrkLog(c_msgNoSealKey, c_txtNoSealKey);
        return;
    }
    const std::string keyText(Sys8C(key).value());
    const bool isSource = p_Written != nullptr && st.m_Source.compareTo(&path) == 0;
    const ErrorT sealed = p_Written != nullptr ? TrkAppendTamperSeal(pathText.value(), keyText, *p_Written)
                                               : TrkAppendTamperSeal(pathText.value(), keyText);
    if (failed(sealed)) {
        TrkLog(c_msgSealFailed, c_txtSealFailed, pathText.value());
    } else if (isSource) {
        st.m_SourceId = *p_Written;
    }
}

}  // namespace

ErrorT TrkTrackerC::WriteOutput(JexSXContextI* context, OutputFilesT& files) {
    TrkPreferencesT& prefs = m_Preferences;
    FileServiceI* fs = FileService();
    StepsT st;

    // Which file, and under which name.
    files.m_HasInventory = TrkPrefFlag(prefs, "IncludeMachineInventory") ||
                           TrkPrefFlag(prefs, "IncludeUserInventory");
    st.m_GuidAsName = TrkPrefFlag(prefs, "GuidAsName");
    if (files.m_HasInventory) {
        if (st.m_GuidAsName) m_guidName = NewGuid() + ascii(".sxi");
        const StringC job = TrkPrefText(prefs, "job");
        StringC name = st.m_GuidAsName ? m_guidName : TrkPrefText(prefs, "InventoryFile");
        if (!job.isEmpty()) name = job + ascii("_") + name;
        const StringC directory = TrkPrefText(prefs, "InventoryDirectory");
        // An empty directory would put the kept inventory, and with it the
        // upload directory's cleaning, into the working directory.
        if (directory.isEmpty()) {
            st.m_Result = Error(c_msgNoInventoryDirectory, c_txtNoInventoryDirectory);
        }
        files.m_Inventory = FileNameC(directory, name);
    }
    // Nothing is read, moved or written in an inventory folder others can change.
    if (st.ok() && files.m_HasInventory &&
        failed(TrkPrepareOutputFolder(Sys8C(files.m_Inventory.getParent().getPath()).value()))) {
        st.m_Result = Error(c_msgRawInventory, c_txtRawInventory);
    }
    if (st.ok() && files.m_HasInventory && TrkPrefFlag(prefs, "Difference") &&
        !fs->exists(&files.m_Inventory)) {
        TrkPrefSet(prefs, "Difference", "False");
    }
    st.m_Difference = TrkPrefFlag(prefs, "Difference");
    // A delta must not replace an unsent copy: that may be the full
    // inventory the server has not had yet, the base of the delta.
    if (st.ok() && files.m_HasInventory && st.m_Difference) {
        const std::string waiting =
            TrkWaitingCopy(prefs, st.m_GuidAsName ? m_guidName : TrkPrefText(prefs, "UploadFile"));
        if (!waiting.empty()) {
            TrkLog(c_msgWaitingCopyFull, c_txtWaitingCopyFull, waiting.c_str());
            TrkPrefSet(prefs, "Difference", "False");
            st.m_Difference = false;
        }
    }
    st.m_Incremental = TrkPrefFlag(prefs, "IncrementalDiff");
    st.m_Extension = TrkPrefText(prefs, "InventoryExtension");
    const FileNameC tempDirectory(TrkPrefText(prefs, "TempDirectory"));
    const StringC tempSuffix = ascii(".") + st.m_Extension;

    const std::string tempPath(Sys8C(tempDirectory.getPath()).value());
    // Without a usable temporary folder there is no delta: the run sends a
    // full inventory.
    if (st.ok() && files.m_HasInventory && st.m_Difference && st.m_Incremental) {
        ErrorCheckpointC tempMark;
        if (failed(TrkPrepareTempFolder(tempPath))) {
            TrkLog(c_msgDeltaFallback, c_txtDeltaFallback);
            TrkLogFailureCause(tempMark);
            TrkPrefSet(prefs, "Difference", "False");
            st.m_Difference = false;
        }
    }

    // The full inventory, beside the kept one: that stays the next delta's
    // base until this run's copy is safe.
    const bool writeFull = !st.m_Difference || st.m_Incremental;
    if (st.ok() && files.m_HasInventory && writeFull) {
        st.m_Result = WritePending(context, files);
    } else if (st.ok()) {
        TrkRunDisplay::NextStatusItem(true);
    }

    // The delta against the kept inventory, or the full inventory as the source.
    if (st.ok() && files.m_HasInventory) {
        st.m_Source = files.m_Pending;
        st.m_SourceId = files.m_PendingId;
        if (st.m_Difference) {
            ErrorCheckpointC deltaMark;
            ErrorT diff = TrkPrepareTempFolder(tempPath);
            if (succeeded(diff)) diff = makeTemp(tempDirectory, tempSuffix, files.m_Delta);
            files.m_HasDelta = succeeded(diff);
            if (succeeded(diff)) {
                diff = GenerateDiff(files.m_Inventory, files.m_Delta);
                files.m_DeltaId = m_LastWritten;
            }
            if (succeeded(diff)) {
                st.m_Source = files.m_Delta;
                st.m_SourceId = files.m_DeltaId;
            } else if (TrkRunDisplay::IsCancelled()) {
                st.m_Result = Error(c_msgCancelled, c_txtCancelled);
            } else {
                TrkLog(c_msgDeltaFallback, c_txtDeltaFallback);
                TrkLogFailureCause(deltaMark);
                TrkPrefSet(prefs, "Difference", "False");
                st.m_Difference = false;
                // Without IncrementalDiff this run's full inventory is not
                // written yet.
                if (!st.m_Incremental) st.m_Result = WritePending(context, files);
                st.m_Source = files.m_Pending;
                st.m_SourceId = files.m_PendingId;
            }
        }
    }
    if (st.ok() && files.m_HasInventory && !st.m_Difference) TrkPrefSet(prefs, "Generation", "Full");

    TrkLog(c_msgUploadStarted, c_txtUploadStarted);
    if (!st.ok() || !files.m_HasInventory) {
        if (st.ok() && TrkPrefFlag(prefs, "Compress")) TrkRunDisplay::NextStatusItem(true);
        return st.m_Result;
    }
    if (!st.m_Difference) {
        TrkLog(c_msgFullInventory, c_txtFullInventory);
    } else {
        const Sys8C generation(TrkPrefText(prefs, "Generation"));
        const Sys8C generationMax(TrkPrefText(prefs, "GenerationMax"));
        TrkLog(c_msgDeltaInventory, c_txtDeltaInventory, generation.value(), generationMax.value());
    }

    // The upload directory; a full inventory supersedes what waits there
    // now, which goes once this run's copy is safe.
    StringC type = TrkPrefText(prefs, "InventoryType");
    StringC rule = TrkPrefText(prefs, "Inventory");
    const size_t before = ErrorRecordCount();
    st.m_UploadDirectory = UplUploaderC::GetUploadDirectory(type, rule);
    if (!st.m_UploadDirectory.isValid()) st.m_Result = NewestFailureSince(before);
    if (st.ok()) st.m_Result = TrkPrepareOutputFolder(Sys8C(st.m_UploadDirectory.getPath()).value());
    if (st.ok() && !st.m_Difference && TrkPrefText(prefs, "UploadDirectory").isEmpty()) {
        st.m_Result = listWaiting(st.m_UploadDirectory, st.m_Superseded);
    }

    // The seal goes into the file that is to be kept: this run's full
    // inventory before its copy is made; the kept file of a delta run
    // without IncrementalDiff once the delta's copy is safe.
    if (st.ok() && files.m_HasPending) sealFile(prefs, files.m_Pending, &files.m_PendingId, st);

    // The final file.
    const StringC finalName = st.m_GuidAsName ? m_guidName : TrkPrefText(prefs, "UploadFile");
    const StringC compressedExtension = TrkPrefText(prefs, "CompressedExtension");
    if (st.ok() && TrkPrefFlag(prefs, "Compress")) {
        const FileSizeT size = fs->length(&st.m_Source, nullptr);
        TrkRunDisplay::SetProgressMax(size > 0 ? static_cast<int>(size / s_CompressBufferSize) : 0);
        st.m_Result = makeTemp(st.m_UploadDirectory,
                               tempSuffix + ascii(".") + compressedExtension + ascii(".tmp"),
                               files.m_Compression);
        files.m_HasCompression = st.ok();
        if (st.ok()) {
            const Sys8C from(st.m_Source.getBase(StringC()));
            const Sys8C to(files.m_Compression.getBase(StringC()));
            TrkProgressText(&m_FilePathTruncator, c_msgCompressing, c_txtCompressing, from.value(),
                            to.value());
            st.m_Result = CompressInventory(st.m_Source, files.m_Compression, st.m_SourceId);
        }
        if (st.ok()) {
            files.m_Final = FileNameC(&st.m_UploadDirectory,
                                      finalName + ascii(".") + compressedExtension);
            st.m_Result = renameFile(files.m_Compression, files.m_Final);
            files.m_HasFinal = st.ok();
        }
        TrkRunDisplay::NextStatusItem(st.ok());
    } else if (st.ok()) {
        files.m_Final = FileNameC(&st.m_UploadDirectory, finalName);
        st.m_Result = copyFile(st.m_Source, st.m_SourceId, files.m_Final);
        files.m_HasFinal = st.ok();
    }
    // This run's copy is safe: the kept inventory and the Generation advance
    // now, then the earlier copies it supersedes go.
    if (files.m_HasFinal) {
        if (files.m_HasPending) {
            st.m_Result = keepPending(files.m_Pending, files.m_PendingId, files.m_Inventory);
            files.m_HasPending = !st.ok();
        } else {
            sealFile(prefs, files.m_Inventory, nullptr, st);
        }
    }
    if (files.m_HasFinal && st.ok()) {
        TrkPreferencesC::MarkFinalFileMade(1);
        removeSuperseded(st.m_Superseded, files.m_Final);
    }
    return st.m_Result;
}

ErrorT TrkTrackerC::WritePending(JexSXContextI* context, OutputFilesT& files) {
    const StringC suffix = ascii(".") + TrkPrefText(m_Preferences, "InventoryExtension");
    ErrorT result = makeTemp(files.m_Inventory.getParent(), suffix, files.m_Pending);
    files.m_HasPending = succeeded(result);
    files.m_PendingId = TrkFileIdT();
    if (failed(result)) return Error(c_msgRawInventory, c_txtRawInventory);
    const Sys8C pathText(files.m_Pending.getPath());
    TrkProgressText(&m_FilePathTruncator, c_msgGenerating, c_txtGenerating, pathText.value());
    std::string name(pathText.value());
    m_LastWritten = TrkFileIdT();
    result = fromJex(m_CurrentTracker->GenerateInventory(m_Inventory, &name[0], context));
    files.m_PendingId = m_LastWritten;
    return result;
}
