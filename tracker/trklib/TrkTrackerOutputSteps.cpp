// The output steps of a run, in order: name the inventory file, move the
// previous one aside, write the full inventory, make the delta, clean the
// upload directory, seal the kept file and place the final file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/CmnTempName.h"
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
#include "tracker/trklib/TrkKeepInventory.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkRunFolders.h"
#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/TrkTamperSeal.h"
#include "tracker/trklib/TrkTempFolder.h"
#include "tracker/trklib/TrkTrackerC.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "tracker/trklib/TrkWaitingCopy.h"
#include "tracker/trklib/TrkWrittenFile.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

ErrorT fromJex(JexResultT r) { return static_cast<ErrorT>(static_cast<uint32_t>(r)); }

// A new empty file "tqm" + number + suffix in dir, made exclusively (0600),
// so no one else can have taken the name first. The number begins with the
// run's mark, by which the next run knows the file should this run be
// killed.
ErrorT makeTemp(const FileNameC& dir, const StringC& suffix, FileNameC& made) {
    const StringC prefix = ascii("tqm") + ascii(TrkRunRecordC::Instance().Mark().c_str());
    std::unique_ptr<FileNameC> name(FileService()->createTempFile(&dir, prefix, suffix, 1));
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

std::string pathText(const FileNameC& p_Name) { return Sys8C(p_Name.getPath()).value(); }

// The copy's final rename, the run's commit point; one that fails is named
// in the log with the reason.
ErrorT nameCopy(const FileNameC& p_Before, const FileNameC& p_Final) {
    if (succeeded(renameFile(p_Before, p_Final))) return 0;
    const int cause = errno;
    TrkLog(c_msgCopyNotNamed, c_txtCopyNotNamed, pathText(p_Before).c_str(),
           pathText(p_Final).c_str(), std::strerror(cause));
    return c_errFailure;
}

// A name under which a file is being written: a replacing writer's
// temporary (rsync's too), or a copy before its final name.
bool isTemporary(const std::string& p_Name) {
    return CmnIsTempName(p_Name) ||
           (p_Name.size() > 4 && p_Name.compare(p_Name.size() - 4, 4, ".tmp") == 0 &&
            p_Name.compare(0, 3, "tqm") == 0);
}

// The entries of dir that are no folders (a link counts as itself) nor
// temporaries, which a full inventory supersedes.
ErrorT listWaiting(const FileNameC& dir, std::vector<FileNameC>& waiting) {
    FileServiceI* fs = FileService();
    FileListerI* lister = fs->getLister(&dir, 0);
    if (lister == nullptr) return c_errFailure;
    for (;;) {
        FileNameC* entry = nullptr;
        BooleanT isDir = 0;
        if (lister->getNext(entry, isDir) != 0) break;
        std::unique_ptr<FileNameC> owned(entry);
        // Another program's (or another run's) file being written is no copy.
        if (owned && !isDir && !isTemporary(Sys8C(owned->getBase(StringC())).value())) {
            waiting.push_back(*owned);
        }
    }
    return 0;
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

// The seal's key text into p_Key; false (said in the log) when none is set.
bool sealKey(TrkPreferencesT& prefs, StringC& p_Key) {
    p_Key = TrkPrefText(prefs, "TamperShieldKey");
    if (!p_Key.isEmpty()) return true;
    TrkLog(c_msgNoSealKey, c_txtNoSealKey);
    return false;
}

// Appends the tamper seal to the file this run wrote at path when
// TamperShield asks for it: it is read only while its name holds
// p_Written, and the sealed file then takes its place, as the source too
// where it was that.
void sealFile(TrkPreferencesT& prefs, const FileNameC& path, TrkFileIdT& p_Written, StepsT& st) {
    StringC key;
    if (!TrkPrefFlag(prefs, "TamperShield") || !sealKey(prefs, key)) return;
    const bool isSource = st.m_Source.compareTo(&path) == 0;
    if (failed(TrkAppendTamperSeal(pathText(path).c_str(), Sys8C(key).value(), p_Written))) {
        TrkLog(c_msgSealFailed, c_txtSealFailed, pathText(path).c_str());
    } else if (isSource) {
        st.m_SourceId = p_Written;
    }
}

// For a delta run without IncrementalDiff: a new file beside the kept one
// (p_Pending) holding the kept file and its seal, which takes the kept
// one's place once the copy is safe. False when none was made (logged).
bool sealKept(TrkPreferencesT& prefs, const StringC& p_Suffix, const FileNameC& p_Kept,
              FileNameC& p_Pending, TrkFileIdT& p_Written) {
    StringC key;
    if (!sealKey(prefs, key)) return false;
    const std::string kept = pathText(p_Kept);
    p_Written = TrkFileIdT();
    if (succeeded(makeTemp(p_Kept.getParent(), p_Suffix, p_Pending))) {
        if (succeeded(TrkWriteSealedCopy(kept.c_str(), pathText(p_Pending).c_str(),
                                         Sys8C(key).value(), p_Written))) {
            return true;
        }
        (void)FileService()->remove(&p_Pending, 1, 0);
    }
    TrkLog(c_msgSealFailed, c_txtSealFailed, kept.c_str());
    return false;
}

// The device and inode of the file this run made at p_Name; unknown when
// the name holds no regular file of this user.
TrkFileIdT madeFile(const FileNameC& p_Name) {
    struct stat st;
    if (lstat(pathText(p_Name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid()) {
        return TrkFileIdT();
    }
    return TrkFileIdT::Of(st);
}

// What the copy's final rename (before to final) commits, for the
// inventory type p_Type.
TrkCommitT commitOf(const FileNameC& p_Before, const FileNameC& p_Final, const FileNameC* p_Pending,
                    const TrkFileIdT& p_PendingId, const FileNameC& p_Kept,
                    const std::vector<FileNameC>& p_Superseded, const StringC& p_Type,
                    const StringC& p_Generation) {
    TrkCommitT commit;
    commit.m_Before = pathText(p_Before);
    commit.m_BeforeId = madeFile(p_Before);
    commit.m_Copy = pathText(p_Final);
    if (p_Pending != nullptr) {
        commit.m_Pending = pathText(*p_Pending);
        commit.m_PendingId = p_PendingId;
    }
    commit.m_Kept = pathText(p_Kept);
    commit.m_Type = Sys8C(p_Type).value();
    commit.m_Generation = Sys8C(p_Generation).value();
    for (const FileNameC& copy : p_Superseded) commit.m_Superseded.push_back(pathText(copy));
    return commit;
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
        // An empty directory would put the kept inventory, and with it the
        // upload directory's cleaning, into the working directory.
        if (TrkPrefText(prefs, "InventoryDirectory").isEmpty()) {
            st.m_Result = Error(c_msgNoInventoryDirectory, c_txtNoInventoryDirectory);
        }
        files.m_Inventory = TrkInventoryFileOf(prefs, st.m_GuidAsName ? m_guidName : StringC());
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

    // The upload folder, resolved once: the run's record names it, with
    // the other folders its temporaries go to, before the first is made
    // (one that cannot be known fails the run where the copy is made).
    ErrorT uploadFailure = 0;
    if (st.ok() && files.m_HasInventory) {
        const size_t before = ErrorRecordCount();
        st.m_UploadDirectory = TrkUploadFolderOf(prefs);
        std::vector<std::string> folders = {pathText(files.m_Inventory.getParent()), tempPath};
        if (st.m_UploadDirectory.isValid()) {
            folders.push_back(pathText(st.m_UploadDirectory));
        } else {
            uploadFailure = NewestFailureSince(before);
        }
        TrkRunRecordC::Instance().Begin(folders);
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
    if (!st.m_UploadDirectory.isValid())
        st.m_Result = failed(uploadFailure) ? uploadFailure : c_errFailure;
    if (st.ok()) st.m_Result = TrkPrepareOutputFolder(Sys8C(st.m_UploadDirectory.getPath()).value());
    if (st.ok() && !st.m_Difference && TrkPrefText(prefs, "UploadDirectory").isEmpty()) {
        st.m_Result = listWaiting(st.m_UploadDirectory, st.m_Superseded);
    }

    // The seal goes into the file that is to be kept: this run's full
    // inventory before its copy is made; for a delta run without
    // IncrementalDiff, a sealed copy of the kept file made beside it, which
    // takes the kept one's place with the commit.
    if (st.ok() && files.m_HasPending) sealFile(prefs, files.m_Pending, files.m_PendingId, st);
    if (st.ok() && !files.m_HasPending && TrkPrefFlag(prefs, "TamperShield")) {
        files.m_HasPending =
            sealKept(prefs, tempSuffix, files.m_Inventory, files.m_Pending, files.m_PendingId);
    }

    // The copy under a temporary name in the upload folder.
    const StringC finalName = st.m_GuidAsName ? m_guidName : TrkPrefText(prefs, "UploadFile");
    const StringC compressedExtension = TrkPrefText(prefs, "CompressedExtension");
    const bool compress = TrkPrefFlag(prefs, "Compress");
    const bool compressing = st.ok() && compress;
    if (st.ok()) {
        const StringC copySuffix =
            compress ? tempSuffix + ascii(".") + compressedExtension : tempSuffix;
        st.m_Result =
            makeTemp(st.m_UploadDirectory, copySuffix + ascii(".tmp"), files.m_Compression);
        files.m_HasCompression = st.ok();
        files.m_Final =
            FileNameC(&st.m_UploadDirectory,
                      compress ? finalName + ascii(".") + compressedExtension : finalName);
    }
    if (st.ok() && compress) {
        const FileSizeT size = fs->length(&st.m_Source, nullptr);
        TrkRunDisplay::SetProgressMax(size > 0 ? static_cast<int>(size / s_CompressBufferSize) : 0);
        const Sys8C from(st.m_Source.getBase(StringC()));
        const Sys8C to(files.m_Compression.getBase(StringC()));
        TrkProgressText(&m_FilePathTruncator, c_msgCompressing, c_txtCompressing, from.value(),
                        to.value());
        st.m_Result = CompressInventory(st.m_Source, files.m_Compression, st.m_SourceId);
    } else if (st.ok()) {
        st.m_Result = copyFile(st.m_Source, st.m_SourceId, files.m_Compression);
    }

    // The commit: what the copy's final name moves is recorded first; once
    // the copy has its name, the kept inventory and the Generation advance,
    // then the earlier copies it supersedes go.
    if (st.ok()) {
        st.m_Result = TrkRunRecordC::Instance().Commit(commitOf(
            files.m_Compression, files.m_Final, files.m_HasPending ? &files.m_Pending : nullptr,
            files.m_PendingId, files.m_Inventory, st.m_Superseded,
            TrkPrefText(prefs, "InventoryType"), TrkPrefText(prefs, "Generation")));
    }
    if (st.ok()) {
        st.m_Result = nameCopy(files.m_Compression, files.m_Final);
        files.m_HasFinal = st.ok();
    }
    if (compressing) TrkRunDisplay::NextStatusItem(st.ok());
    if (files.m_HasFinal && files.m_HasPending) {
        st.m_Result = TrkKeepInventory(files.m_Pending, files.m_PendingId, files.m_Inventory);
        files.m_HasPending = !st.ok();
    }
    if (files.m_HasFinal && st.ok()) {
        TrkPreferencesC::MarkFinalFileMade(1);
        removeSuperseded(st.m_Superseded, files.m_Final);
        st.m_Result = TrkRunRecordC::Instance().Committed();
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
