// The output steps of a run, in order: name the inventory file, judge its
// folder, choose a delta or a full inventory, write the full inventory
// beside the kept one, make the delta against the kept one where it lies,
// prepare the upload directory, seal the file to be kept, make the copy
// under a temporary name and commit it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/CmnTerminalLine.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/error/api/NewestFailure.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/CopySendMark.h"
#include "common/file/EntryAtName.h"
#include "common/file/FileErrors.h"
#include "common/file/FileServiceI.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/TrkFailureCause.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkCommitTail.h"
#include "tracker/trklib/TrkGenerationSave.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkOwnCopies.h"
#include "tracker/trklib/TrkRunFolders.h"
#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/TrkTamperSeal.h"
#include "tracker/trklib/TrkTempFolder.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrackerC.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "tracker/trklib/TrkWaitingCopy.h"
#include "tracker/trklib/TrkWrittenFile.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

ErrorT fromJex(JexResultT r) { return static_cast<ErrorT>(static_cast<uint32_t>(r)); }

// Whether a copy's name (as written, before expansion) holds a variable
// that differs from machine to machine.
bool tellsMachinesApart(const StringC& p_Name) {
    const std::string name = Sys8C(p_Name).value();
    for (const char* variable : {"$(MachineId)", "$(MachineName)", "$(ComputerName)", "$(FullQualifiedDomainName)",
                                 "$(DeviceID)"}) {
        if (strcasestr(name.c_str(), variable) != nullptr) return true;
    }
    return false;
}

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
// in the log and on the terminal with the reason, and with what stands at
// the name and whose it is (another user's folder there, say).
ErrorT nameCopy(const FileNameC& p_Before, const FileNameC& p_Final) {
    if (succeeded(renameFile(p_Before, p_Final))) return 0;
    std::string why = std::strerror(errno);
    const std::string entry = EntryAtNameText(pathText(p_Final));
    if (!entry.empty()) why += ": it is " + entry;
    TrkLog(c_msgCopyNotNamed, c_txtCopyNotNamed, pathText(p_Before).c_str(), pathText(p_Final).c_str(),
           why.c_str());
    TrkTerminalLine(c_txtCopyNotNamed, pathText(p_Before), pathText(p_Final), why);
    return c_errFailure;
}

// This run's own waiting copies in dir, which a full inventory supersedes
// (TrkOwnCopies.h).
ErrorT listWaiting(const FileNameC& dir, const TrkCopyNamingC& naming, std::vector<FileNameC>& waiting) {
    std::vector<std::string> names;
    if (!TrkListOwnCopies(pathText(dir), naming, names)) {
        (void)FileSysError(errno);
        return c_errFailure;
    }
    for (const std::string& name : names) waiting.push_back(FileNameC(&dir, StringC(name.c_str(), StringC::CC_SYS8)));
    return 0;
}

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
// (p_SourceId) where it was that.
void sealFile(TrkPreferencesT& prefs, const FileNameC& path, TrkFileIdT& p_Written,
              const FileNameC& p_Source, TrkFileIdT& p_SourceId) {
    StringC key;
    if (!TrkPrefFlag(prefs, "TamperShield") || !sealKey(prefs, key)) return;
    const bool isSource = p_Source.compareTo(&path) == 0;
    if (failed(TrkAppendTamperSeal(pathText(path).c_str(), Sys8C(key).value(), p_Written))) {
        TrkLog(c_msgSealFailed, c_txtSealFailed, pathText(path).c_str());
    } else if (isSource) {
        p_SourceId = p_Written;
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

// The steps of one run's output and the state they share. Each step
// returns its result; the run stops at the first that fails.
struct TrkTrackerC::OutputStepsT {
    typedef ErrorT (OutputStepsT::*StepF)();

    OutputStepsT(TrkTrackerC& p_Tracker, JexSXContextI* p_Context, OutputFilesT& p_Files)
        : m_Tracker(p_Tracker),
          m_Prefs(p_Tracker.m_Preferences),
          m_Context(p_Context),
          m_Files(p_Files),
          m_Compress(TrkPrefFlag(p_Tracker.m_Preferences, "Compress")) {}

    ErrorT Run(std::initializer_list<StepF> p_Steps) {
        for (const StepF step : p_Steps) {
            const ErrorT result = (this->*step)();
            if (failed(result)) return result;
        }
        return 0;
    }

    ErrorT WithoutInventory();
    ErrorT NameInventory();
    ErrorT JudgeInventoryFolder();
    ErrorT ChooseDelta();
    ErrorT BeginRecord();
    ErrorT WriteFull();
    ErrorT MakeDelta();
    ErrorT SayKind();
    ErrorT PrepareUploadFolder();
    ErrorT Seal();
    ErrorT CopyAndCommit();
    ErrorT MakeCopy();
    ErrorT CommitCopy();
    ErrorT Finish();
    bool DeltaHasBase();
    void SendFull();
    StringC UploadName();

    TrkTrackerC& m_Tracker;
    TrkPreferencesT& m_Prefs;
    JexSXContextI* m_Context;
    OutputFilesT& m_Files;
    const bool m_Compress;
    bool m_Difference = false;
    bool m_Incremental = false;
    bool m_GuidAsName = false;
    StringC m_Suffix;      // "." and the inventory extension
    FileNameC m_TempDirectory;
    std::string m_TempPath;
    FileNameC m_Source;  // what the copy is made of: the delta or the full inventory
    TrkFileIdT m_SourceId;
    FileNameC m_UploadDirectory;
    ErrorT m_UploadFailure = 0;           // why the upload folder is not known
    std::vector<FileNameC> m_Superseded;  // earlier copies a full one replaces
    TrkCommitT m_Commit;                  // what the copy's final name commits
};

ErrorT TrkTrackerC::WriteOutput(JexSXContextI* context, OutputFilesT& files) {
    typedef OutputStepsT S;
    S steps(*this, context, files);
    files.m_HasInventory = TrkPrefFlag(m_Preferences, "IncludeMachineInventory") ||
                           TrkPrefFlag(m_Preferences, "IncludeUserInventory");
    if (!files.m_HasInventory) return steps.WithoutInventory();
    const ErrorT made = steps.Run({&S::NameInventory, &S::JudgeInventoryFolder, &S::ChooseDelta,
                                   &S::BeginRecord, &S::WriteFull, &S::MakeDelta});
    TrkLog(c_msgUploadStarted, c_txtUploadStarted);
    if (failed(made)) return made;
    return steps.Run({&S::SayKind, &S::PrepareUploadFolder, &S::Seal, &S::CopyAndCommit, &S::Finish});
}

// A run without an inventory passes the status items of its output.
ErrorT TrkTrackerC::OutputStepsT::WithoutInventory() {
    TrkRunDisplay::NextStatusItem(true);
    TrkLog(c_msgUploadStarted, c_txtUploadStarted);
    if (m_Compress) TrkRunDisplay::NextStatusItem(true);
    return 0;
}

// Which file, and under which name: the kept inventory, the copy's final
// name, the temporary folder.
ErrorT TrkTrackerC::OutputStepsT::NameInventory() {
    m_GuidAsName = TrkPrefFlag(m_Prefs, "GuidAsName");
    if (m_GuidAsName) m_Tracker.m_guidName = NewGuid() + ascii(".sxi");
    ErrorT result = 0;
    // An empty directory would put the kept inventory, and with it the
    // upload directory's cleaning, into the working directory.
    if (TrkPrefText(m_Prefs, "InventoryDirectory").isEmpty()) {
        result = Error(c_msgNoInventoryDirectory, c_txtNoInventoryDirectory);
    }
    m_Files.m_Inventory =
        TrkInventoryFileOf(m_Prefs, m_GuidAsName ? m_Tracker.m_guidName : StringC());
    return result;
}

// The copy's final name, before a compressed extension, as the Generation
// stands now: UploadFile may name it, and a delta that falls back to a
// full inventory changes it. A '/' that a variable brought in (Linux
// allows one in a host name) becomes '_': the name stays one name.
StringC TrkTrackerC::OutputStepsT::UploadName() {
    if (m_GuidAsName) return m_Tracker.m_guidName;
    return TrkPrefText(m_Prefs, "UploadFile").transform(ascii("/"), ascii("_"), true);
}

// Nothing is read, moved or written in an inventory folder others can change.
ErrorT TrkTrackerC::OutputStepsT::JudgeInventoryFolder() {
    if (succeeded(TrkPrepareOutputFolder(pathText(m_Files.m_Inventory.getParent())))) return 0;
    return Error(c_msgRawInventory, c_txtRawInventory);
}

// The one place a delta asked for becomes a full inventory.
void TrkTrackerC::OutputStepsT::SendFull() {
    TrkPrefSet(m_Prefs, "Difference", "False");
    m_Difference = false;
}

// Whether the delta asked for has its base: a kept inventory; no unsent
// copy waits under this run's name (that may be the full inventory the
// server has not had yet, the base of the delta); and the delta would not
// wait behind a copy of its chain that stays behind.
bool TrkTrackerC::OutputStepsT::DeltaHasBase() {
    if (!FileService()->exists(&m_Files.m_Inventory)) return false;
    const std::string waiting = TrkWaitingCopy(m_Prefs, UploadName());
    if (!waiting.empty()) {
        TrkLog(c_msgWaitingCopyFull, c_txtWaitingCopyFull, waiting.c_str());
        return false;
    }
    const std::string behind = TrkDeltaWaitsBehind(m_Prefs);
    if (behind.empty()) return true;
    TrkLog(c_msgDeltaWouldWait, c_txtDeltaWouldWait, behind.c_str());
    return false;
}

// A delta when one is asked for and has its base; with IncrementalDiff
// the temporary folder must be usable too.
ErrorT TrkTrackerC::OutputStepsT::ChooseDelta() {
    m_Difference = TrkPrefFlag(m_Prefs, "Difference");
    if (m_Difference && !DeltaHasBase()) SendFull();
    m_Incremental = TrkPrefFlag(m_Prefs, "IncrementalDiff");
    m_Suffix = ascii(".") + TrkPrefText(m_Prefs, "InventoryExtension");
    m_TempDirectory = FileNameC(TrkPrefText(m_Prefs, "TempDirectory"));
    m_TempPath = pathText(m_TempDirectory);
    if (!m_Difference || !m_Incremental) return 0;
    ErrorCheckpointC tempMark;
    if (failed(TrkPrepareTempFolder(m_TempPath))) {
        TrkLog(c_msgDeltaFallback, c_txtDeltaFallback);
        TrkLogFailureCause(tempMark);
        SendFull();
    }
    return 0;
}

// The upload folder, resolved once: the run's record names it, with the
// other folders its temporaries go to, before the first is made (one that
// cannot be known fails the run where the copy is made).
ErrorT TrkTrackerC::OutputStepsT::BeginRecord() {
    const size_t before = ErrorRecordCount();
    m_UploadDirectory = TrkUploadFolderOf(m_Prefs);
    std::vector<std::string> folders = {pathText(m_Files.m_Inventory.getParent()), m_TempPath};
    if (m_UploadDirectory.isValid()) {
        folders.push_back(pathText(m_UploadDirectory));
    } else {
        m_UploadFailure = NewestFailureSince(before);
    }
    TrkRunRecordC::Instance().Begin(folders);
    return 0;
}

// The full inventory, beside the kept one: that stays the next delta's
// base until this run's copy is safe. A delta without IncrementalDiff is
// made without it.
ErrorT TrkTrackerC::OutputStepsT::WriteFull() {
    if (!m_Difference || m_Incremental) return m_Tracker.WritePending(m_Context, m_Files);
    TrkRunDisplay::NextStatusItem(true);
    return 0;
}

// The delta against the kept inventory where it lies, else the full
// inventory, as the source of the copy.
ErrorT TrkTrackerC::OutputStepsT::MakeDelta() {
    m_Source = m_Files.m_Pending;
    m_SourceId = m_Files.m_PendingId;
    if (!m_Difference) return 0;
    ErrorCheckpointC deltaMark;
    ErrorT diff = TrkPrepareTempFolder(m_TempPath);
    if (succeeded(diff)) diff = makeTemp(m_TempDirectory, m_Suffix, m_Files.m_Delta);
    m_Files.m_HasDelta = succeeded(diff);
    if (succeeded(diff)) {
        diff = m_Tracker.GenerateDiff(m_Files.m_Inventory, m_Files.m_Delta);
        m_Files.m_DeltaId = m_Tracker.m_LastWritten;
    }
    if (succeeded(diff)) {
        m_Source = m_Files.m_Delta;
        m_SourceId = m_Files.m_DeltaId;
        return 0;
    }
    if (TrkRunDisplay::IsCancelled()) return Error(c_msgCancelled, c_txtCancelled);
    TrkLog(c_msgDeltaFallback, c_txtDeltaFallback);
    TrkLogFailureCause(deltaMark);
    SendFull();
    // Without IncrementalDiff this run's full inventory is not written yet.
    const ErrorT result = m_Incremental ? 0 : m_Tracker.WritePending(m_Context, m_Files);
    m_Source = m_Files.m_Pending;
    m_SourceId = m_Files.m_PendingId;
    return result;
}

// Which inventory the run sends; a full one's Generation is "Full".
ErrorT TrkTrackerC::OutputStepsT::SayKind() {
    if (!m_Difference) {
        TrkPrefSet(m_Prefs, "Generation", "Full");
        TrkLog(c_msgFullInventory, c_txtFullInventory);
        return 0;
    }
    const Sys8C generation(TrkPrefText(m_Prefs, "Generation"));
    const Sys8C generationMax(TrkPrefText(m_Prefs, "GenerationMax"));
    TrkLog(c_msgDeltaInventory, c_txtDeltaInventory, generation.value(), generationMax.value());
    return 0;
}

// The upload directory; a full inventory supersedes what waits there now,
// which goes once this run's copy is safe.
ErrorT TrkTrackerC::OutputStepsT::PrepareUploadFolder() {
    if (!m_UploadDirectory.isValid()) {
        return failed(m_UploadFailure) ? m_UploadFailure : c_errFailure;
    }
    const ErrorT result = TrkPrepareOutputFolder(pathText(m_UploadDirectory));
    if (failed(result) || m_Difference || !TrkPrefText(m_Prefs, "UploadDirectory").isEmpty()) {
        return result;
    }
    return listWaiting(m_UploadDirectory, TrkCopyNamingC::Of(m_Prefs, m_GuidAsName), m_Superseded);
}

// The seal goes into the file that is to be kept: this run's full
// inventory before its copy is made; for a delta run without
// IncrementalDiff, a sealed copy of the kept file made beside it, which
// takes the kept one's place with the commit.
ErrorT TrkTrackerC::OutputStepsT::Seal() {
    if (m_Files.m_HasPending) {
        sealFile(m_Prefs, m_Files.m_Pending, m_Files.m_PendingId, m_Source, m_SourceId);
    } else if (TrkPrefFlag(m_Prefs, "TamperShield")) {
        m_Files.m_HasPending = sealKept(m_Prefs, m_Suffix, m_Files.m_Inventory, m_Files.m_Pending,
                                        m_Files.m_PendingId);
    }
    return 0;
}

// The copy and its commit, one status item when the copy is compressed.
ErrorT TrkTrackerC::OutputStepsT::CopyAndCommit() {
    ErrorT result = MakeCopy();
    if (succeeded(result)) result = CommitCopy();
    if (m_Compress) TrkRunDisplay::NextStatusItem(succeeded(result));
    return result;
}

// The copy under a temporary name in the upload folder.
ErrorT TrkTrackerC::OutputStepsT::MakeCopy() {
    const StringC compressed = ascii(".") + TrkPrefText(m_Prefs, "CompressedExtension");
    const StringC copySuffix = m_Compress ? m_Suffix + compressed : m_Suffix;
    const ErrorT result = makeTemp(m_UploadDirectory, copySuffix + ascii(".tmp"), m_Files.m_Copy);
    m_Files.m_HasCopy = succeeded(result);
    const StringC name = UploadName();
    if (!m_GuidAsName && !tellsMachinesApart(m_Prefs.GetValue(ascii("UploadFile"), 0))) {
        // Said where the run is watched too: a fleet set up so loses copies.
        const std::string shown = Sys8C(name).value();
        TrkLog(c_msgNameOfEveryMachine, c_txtNameOfEveryMachine, shown.c_str());
        CmnTerminalLine(c_txtNameOfEveryMachine, shown);
    }
    m_Files.m_Final = FileNameC(&m_UploadDirectory, m_Compress ? name + compressed : name);
    if (failed(result)) return result;
    if (!m_Compress) return copyFile(m_Source, m_SourceId, m_Files.m_Copy);
    const FileSizeT size = FileService()->length(&m_Source, nullptr);
    TrkRunDisplay::SetProgressMax(size > 0 ? static_cast<int>(size / s_CompressBufferSize) : 0);
    const Sys8C from(m_Source.getBase(StringC()));
    const Sys8C to(m_Files.m_Copy.getBase(StringC()));
    TrkProgressText(&m_Tracker.m_FilePathTruncator, c_msgCompressing, c_txtCompressing,
                    from.value(), to.value());
    return m_Tracker.CompressInventory(m_Source, m_Files.m_Copy, m_SourceId);
}

// The commit: what the copy's final name moves is recorded first, then
// the copy takes that name, the run's commit point.
ErrorT TrkTrackerC::OutputStepsT::CommitCopy() {
    const OutputFilesT& f = m_Files;
    m_Commit = commitOf(f.m_Copy, f.m_Final, f.m_HasPending ? &f.m_Pending : nullptr, f.m_PendingId,
                        f.m_Inventory, m_Superseded, TrkPrefText(m_Prefs, "InventoryType"),
                        TrkPrefText(m_Prefs, "Generation"));
    const ErrorT result = TrkRunRecordC::Instance().Commit(m_Commit);
    if (failed(result)) return result;
    // The copy's place in the line is known before it has its name.
    const ErrorT recorded = TrkRecordCopy(m_Prefs, pathText(f.m_Final),
                                          m_Difference ? UplCopyKindE::c_Delta : UplCopyKindE::c_Full);
    if (failed(recorded)) return recorded;
    const ErrorT named = nameCopy(f.m_Copy, f.m_Final);
    m_Files.m_HasFinal = succeeded(named);
    if (succeeded(named)) TrkRunRecordC::Instance().Named();
    return named;
}

// Once the copy has its name, what its commit owes (TrkCommitTail.h),
// and the record no longer names the commit. A commit that could not be
// paid whole (a sync, the Generation's save) stays in the record, for the
// next run to finish before it counts from the Generation; this run still
// sends the copy, and ends with the failure. A tracker run without a run
// record (a test of its own) saves no Generation.
ErrorT TrkTrackerC::OutputStepsT::Finish() {
    TrkRunRecordC& record = TrkRunRecordC::Instance();
    const TrkCommitPaidT paid =
        TrkPayCommit(m_Commit, record.IsOpen() ? TrkSettingsGenerations() : TrkGenerationStoreT());
    m_Files.m_HasPending = paid.m_KeptLost;
    for (const std::string& copy : paid.m_Resend) m_Files.m_Resend.emplace_back(StringC(copy.c_str(), StringC::CC_SYS8));
    if (!paid.m_Unsaved.empty()) {
        m_Files.m_CommitLeft = true;
        m_Files.m_Unsaved = paid.m_Unsaved;
        return TrkGenerationUnsaved(paid.m_Unsaved + "; the copy '" + m_Commit.m_Copy +
                                        "' has its name and goes with the upload, and its commit is left for "
                                        "the next run, which finishes it before anything else",
                                    false);
    }
    const ErrorT committed = record.Committed();
    if (failed(committed) || !paid.m_KeptLost) return committed;
    return Error(c_msgRawInventory, c_txtRawInventory);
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
