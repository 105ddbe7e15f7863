// TrkTrackerC: the tracker component. Run performs one inventory: the age
// test, the start and status windows, the tracking steps, the output files
// (inventory, delta, seal, gzip copy in the upload directory) and the
// upload. The platform class supplies the tracking itself through five pure
// operations.
#pragma once

#include <vector>

#include "common/containr/AtomicM.h"
#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"
#include "common/string/api/StringC.h"
#include "sxklib/sxk_FilePathTruncatorC.h"
#include "tracker/trklib/JexSXTTrackerI.h"
#include "tracker/trklib/TrkPreferences.h"
#include "tracker/trklib/TrkWrittenFile.h"

class DynLoadC;
class TrkInventoryC;
class sec_SecretSettingC;

// Slot order: the fifteen of JexSXTTrackerI, the destructor (two slots),
// TrackHardware(), TrackKeys(), TrackPackages(), TrackContents(),
// GetMachineGuid.
class TrkTrackerC : public JexSXTTrackerI {
public:
    // outer: the wrapping tracker of a plug-in, or null. The outer object
    // is not counted (its query's reference is given back at once, so it
    // must hold one of its own while it makes this one); when it answers
    // IID_JexSXTTracker every step of Run goes to it.
    explicit TrkTrackerC(IUnknown* outer);

    JexResultT QueryInterface(const JEXGUID& iid, void** out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    JexResultT Run(JexSXContextI* context, int* exitCode) override;
    JexResultT PostLoadPreferences(JexSXContextI* context) override;
    JexResultT TrackHardware(JexSXTInventoryI* inventory, JexSXContextI* context) override;
    JexResultT TrackKeys(JexSXTInventoryI* inventory, JexSXContextI* context) override;
    JexResultT TrackPackages(JexSXTInventoryI* inventory, JexSXContextI* context) override;
    JexResultT TrackContents(JexSXTInventoryI* inventory, JexSXContextI* context) override;
    JexResultT TrackContent(JexSXTInventoryEntityI* entity, JexSXContextI* context,
                            TrkResultE* result) override;
    JexResultT GenerateInventory(JexSXTInventoryI* inventory, char* fileName,
                                 JexSXContextI* context) override;
    JexResultT UploadInventory(char* fileName, JexSXContextI* context) override;
    JexResultT UploadInventoryCurl(char* filePath, char* fileName) override;
    JexResultT SetOuter(JexSXTTrackerI* outer) override;
    JexResultT Register(ComRegistryI* registry) override;

    virtual ~TrkTrackerC();

    // The platform's tracking, into m_Inventory.
    virtual ErrorT TrackHardware() = 0;
    virtual ErrorT TrackKeys() = 0;
    virtual ErrorT TrackPackages() = 0;
    virtual ErrorT TrackContents() = 0;
    // The machine's identifier into buffer (size bytes); 0 when one was written.
    virtual ErrorT GetMachineGuid(char* buffer, unsigned size) = 0;

    // Whether this run is skipped: SkipInventory, or the inventory file
    // younger than MinInventoryInterval hours (then SkipInventory is set).
    BooleanT IsInventoryRecentEnough();
    // Writes the delta of m_Inventory against base into delta.
    ErrorT GenerateDiff(FileNameC& base, FileNameC& delta);
    // gzip copy of source into target, read only while source's name holds
    // the file written (TrkOpenWritten).
    ErrorT CompressInventory(FileNameC& source, FileNameC& target, const TrkFileIdT& written);
    // A new random UUID in its 36-character text form.
    static StringC NewGuid();

    // The upload library: loaded, its entry point called with the context,
    // unloaded. libraryDirectory may be null.
    ErrorT DynamicUpload(JexSXContextI* context, FileNameC* libraryDirectory);
    ErrorT DynamicUpload(StringC sourceFile, StringC sourceRemove, StringC uploadRule,
                         StringC uploadLocation, StringC uploadUser, StringC uploadPassword,
                         StringC uploadProxy, FileNameC* libraryDirectory);
    // A new loader (never null; the caller deletes it), connected when the
    // library could be loaded: the one in the installation's lib folder (or
    // in libraryDirectory), judged as a code file and loaded through that
    // descriptor, or without a folder the bare name along the loader's
    // search path. Nothing stands in for a library refused or missing in
    // its folder.
    DynLoadC* ConnectToUploader(FileNameC* libraryDirectory);

    // One 64-byte block of the credentials file as a new[] text the caller
    // owns (best wiped before it is freed).
    char* decryptAES(char* block);
    // The credentials file key text: keyBuffer holding UploadCredFileKey,
    // or the default key.
    char* encryptKey();
    // The key used when UploadCredFileKey is empty: a setting whose default
    // is the shipped key.
    static sec_SecretSettingC& defaultKey();

    // The unit of the compression progress, in bytes.
    static constexpr int s_CompressBufferSize = 256;

    AtomicM<unsigned long> m_RefCount;
    TrkPreferencesT m_Preferences;
    JexSXContextI* m_COMPreferences;  // not owned; set by TrackContents
    TrkInventoryC* m_Inventory;       // one counted reference
    JexSXTTrackerI* m_CurrentTracker;  // not owned
    StringC m_guidName;
    sxk_FilePathTruncatorC m_FilePathTruncator;
    char* keyBuffer;  // owned while one block is decrypted
    // What this tracker's GenerateInventory or GenerateDiff last renamed
    // into place; unknown when a plug-in's tracker wrote the file itself.
    TrkFileIdT m_LastWritten;
    // The superseded copies (OutputFilesT::m_Resend) UploadInventory sends
    // again, for UploadFinal's call only.
    std::vector<FileNameC> m_Resend;

protected:
    // The files of one run's output.
    struct OutputFilesT {
        FileNameC m_Inventory;    // in InventoryDirectory, kept
        // This run's full inventory beside the kept one, which it replaces
        // only once the copy made of this run is safe in the upload folder.
        FileNameC m_Pending;
        FileNameC m_Delta;        // the delta file
        FileNameC m_Copy;         // the copy (gzip or plain) before its final name
        FileNameC m_Final;        // in the upload directory
        // Superseded copies whose transfer began: this run's upload sends
        // them again before they go.
        std::vector<FileNameC> m_Resend;
        TrkFileIdT m_PendingId;    // what was written at m_Pending
        TrkFileIdT m_DeltaId;      // what was written at m_Delta
        bool m_HasInventory = false;
        bool m_HasPending = false;
        bool m_HasDelta = false;
        bool m_HasCopy = false;
        bool m_HasFinal = false;
        // The copy has its name and what its commit owes is left to the
        // next run: the copy goes with the upload all the same.
        bool m_CommitLeft = false;
        // Why the Generation of a commit left to the next run was not saved.
        std::string m_Unsaved;
    };
    // Names, writes, diffs, seals and compresses the inventory.
    ErrorT WriteOutput(JexSXContextI* context, OutputFilesT& files);
    // Removes the temporary files of the output.
    void RemoveTemporaries(const OutputFilesT& files);

private:
    // Writes this run's full inventory (through the current tracker) to a
    // new file beside the kept one: files.m_Pending.
    ErrorT WritePending(JexSXContextI* context, OutputFilesT& files);
    // The steps of WriteOutput (TrkTrackerOutputSteps.cpp).
    struct OutputStepsT;
    ErrorT RunSteps(JexSXContextI* context, OutputFilesT& files);
    ErrorT TrackAll(JexSXContextI* context);
    void SetRootAttributes();
    void LogStart();
    ErrorT UploadFinal(JexSXContextI* context, const OutputFilesT& files);
    // The full inventory in place of this run's delta when that waits
    // behind a copy that did not reach the server; else p_Result.
    ErrorT SendFullInstead(JexSXContextI* context, OutputFilesT& files, ErrorT p_Result);
    void releaseKeyBuffer();

    size_t m_keyBufferSize;
};
