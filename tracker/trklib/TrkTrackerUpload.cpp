// The hand-off to the upload library: it is loaded for one call, given the
// tracker's context (and so its environment and log), and unloaded.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/assert.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/CodeFileC.h"
#include "common/file/DynLoadC.h"
#include "common/reglib/RegKeyC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/api/TraceClassC.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_Names.h"
#include "sxklib/JexSXContextI.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkOwnCopies.h"
#include "tracker/trklib/TrkTrackerC.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "tracker/trklib/TrkWaitingCopy.h"
#include "uploader/upllib/UplMessages.h"

namespace {

TraceClassC s_trcUpload = {nullptr, "Tracker/Inventory/Upload"};

const char c_libraryName[] = "libkestrel";
const char c_entryWithContext[] = "UplUploadWithContext";
const char c_entryPlain[] = "UplUpload";

typedef ErrorT (*UploadWithContextT)(JexSXContextI*);
typedef ErrorT (*UploadT)(StringC, StringC, StringC, StringC, StringC, StringC, StringC);

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// The value CVCPInstallDir of the product's machine key; empty when unset.
StringC installDirectory() {
    const Sys8C key(EnvMSWPreferencesC::GetProductSubkey(EnvMSWPreferencesC::s_Root));
    RegKeyC regKey(HKEY_LOCAL_MACHINE, key.value(), ERegView_Actual);
    JexBooleanT exists = false;
    if (regKey.ExistsKey(&exists).IsError() || !exists) return StringC();
    const Sys8C name(c_sCVCPInstallDir);
    if (regKey.ExistsValue(name.value(), &exists).IsError() || !exists) return StringC();
    StringRegValueC value(StringRegValueC::TYPE_SZ);
    if (regKey.GetValue(name.value(), &value).IsError()) return StringC();
    JexStringT text = nullptr;
    (void)value.GetData(&text);
    const StringC folder(text != nullptr ? text : "", StringC::CC_SYS8);
    JexStringTC::FreeJexStringT(text);
    return folder;
}

void recordLoadFailure(const StringC& candidate, const char* reason) {
    const Sys8C name(candidate);
    Error(c_msgLoadLibrary, c_txtLoadLibrary, ArgListC(name.value()) << reason);
}

// The library at candidate (suffix added), judged as a code file and loaded
// through that descriptor; unconnected, with the failure recorded, when it
// is refused or does not load. No other name stands in for it.
DynLoadC* loadJudged(const StringC& candidate) {
    CodeFileC file;
    const bool judged = file.Open(std::string(Sys8C(candidate + DynLoadC::DefaultSuffix).value()));
    DynLoadC* loader = new DynLoadC(file);
    if (!loader->Connected())
        recordLoadFailure(candidate, judged ? DynLoadC::LastError() : file.Problem().c_str());
    return loader;
}

}  // namespace

// With the installation folder known (or a library folder given), the
// library there is the only candidate; without, the bare name goes through
// the loader's search path.
DynLoadC* TrkTrackerC::ConnectToUploader(FileNameC* libraryDirectory) {
    StringC directory;
    const StringC installed = installDirectory();
    // A relative folder would load code from the working directory.
    const bool usable = !installed.isEmpty() && FileNameC(installed).isAbsolute();
    if (usable) directory = FileNameC(installed, ascii("lib")).getPath();
    const StringC namePart =
        libraryDirectory == nullptr
            ? ascii(c_libraryName)
            : FileNameC(libraryDirectory->getPath(), ascii(c_libraryName)).getPath();
    const StringC candidate =
        (directory.isEmpty() || !FileNameC(namePart).isValid()) ? namePart
                                                                : FileNameC(directory, namePart).getPath();
    if (candidate.find('/') >= 0) return loadJudged(candidate);
    DynLoadC* loader = new DynLoadC(candidate, 1);
    if (!loader->Connected()) recordLoadFailure(candidate, DynLoadC::LastError());
    return loader;
}

ErrorT TrkTrackerC::DynamicUpload(JexSXContextI* context, FileNameC* libraryDirectory) {
    if (context == nullptr) {
        CMN_ASSERT_MSG(false, "p_Context");
        return c_errBadArgument;
    }
    DynLoadC* loader = ConnectToUploader(libraryDirectory);
    ErrorT result = c_msgLoadLibrary;
    if (loader->Connected()) {
        void* entry = loader->AddressOfProcedure(c_entryWithContext);
        if (entry != nullptr) {
            result = reinterpret_cast<UploadWithContextT>(entry)(context);
        } else {
            result = Error(c_msgLookupFunction, c_txtLookupFunction,
                           ArgListC(c_entryWithContext) << DynLoadC::LastError());
        }
    }
    delete loader;
    return result;
}

ErrorT TrkTrackerC::DynamicUpload(StringC sourceFile, StringC sourceRemove, StringC uploadRule,
                                  StringC uploadLocation, StringC uploadUser,
                                  StringC uploadPassword, StringC uploadProxy,
                                  FileNameC* libraryDirectory) {
    DynLoadC* loader = ConnectToUploader(libraryDirectory);
    ErrorT result = c_msgLoadLibrary;
    if (loader->Connected()) {
        void* entry = loader->AddressOfProcedure(c_entryPlain);
        if (entry != nullptr) {
            result = reinterpret_cast<UploadT>(entry)(sourceFile, sourceRemove, uploadRule,
                                                      uploadLocation, uploadUser, uploadPassword,
                                                      uploadProxy);
        } else {
            result = Error(c_msgLookupFunction, c_txtLookupFunction,
                           ArgListC(c_entryPlain) << DynLoadC::LastError());
        }
    }
    delete loader;
    return result;
}

namespace {

// Records the failed upload; what the upload library left in the buffer
// (the cause that ended its last location) follows that line, so that the
// terminal gives the reason after the failure.
ErrorT UploadFailure(ErrBufI& errors) {
    struct LeftT {
        ErrorT m_code;
        ErrSevT m_severity;
        StringC m_text;
    };
    std::vector<LeftT> left;
    for (size_t i = 0; i < errors.count(); ++i) {
        const ErrEntryI* entry = errors.get(i);
        left.push_back({entry->error(), entry->severity(), entry->message()});
    }
    while (errors.count() > 0) (void)errors.destroy(errors.count() - 1);
    const ErrorT result = Error(c_msgUploadFailed, c_txtUploadFailed);
    for (const LeftT& entry : left) errors.error(entry.m_code, entry.m_severity, entry.m_text);
    return result;
}

// Whether this run's copy is still at its name: a copy that was sent is
// removed (SourceRemove), so one still there was not sent.
bool copyLeft(const char* p_Copy) {
    struct stat info;
    return p_Copy != nullptr && *p_Copy != '\0' && lstat(p_Copy, &info) == 0;
}

std::string folderOf(const char* p_Copy) {
    const std::string copy = p_Copy != nullptr ? p_Copy : "";
    return copy.substr(0, copy.rfind('/'));
}

// Whether the upload said that it delivered this run's copy p_Copy but
// could not remove it (the entry it left in the buffer).
bool ownCopyKept(ErrBufI& p_Errors, const char* p_Copy) {
    const std::string copy = p_Copy != nullptr ? p_Copy : "";
    const StringC named(("File '" + copy.substr(copy.rfind('/') + 1) + "' ").c_str(), StringC::CC_SYS8);
    for (size_t i = 0; i < p_Errors.count(); ++i) {
        const ErrEntryI* entry = p_Errors.get(i);
        if (entry->error() == uplmsg::c_msgSentCopyKept && entry->message().find(named) >= 0) return true;
    }
    return false;
}

// After this run's full inventory went out past a copy of ours that cannot
// be sent: nothing is lost, yet the run fails (and says so) while the copy
// stays, since each later run must make a full inventory.
ErrorT refusedCopyLeft(TrkPreferencesT& p_Prefs, const char* p_Copy) {
    const std::string left = TrkRefusedOwnCopy(p_Prefs, folderOf(p_Copy));
    if (left.empty()) return 0;
    TrkLog(c_msgRefusedCopyStaysLog, c_txtRefusedCopyStaysLog, left.c_str());
    return Error(c_msgRefusedCopyStays, c_txtRefusedCopyStays, ArgListC(left.c_str()));
}

// After an upload that sent copies past one a server refused for good
// (this run's own, maybe): the run fails with the server's words while
// that copy waits, and the next run makes a full inventory.
ErrorT serverRefusedCopyLeft(TrkPreferencesT& p_Prefs, const char* p_Copy) {
    std::string words;
    const std::string left = TrkServerRefusedCopy(p_Prefs, folderOf(p_Copy), words);
    if (left.empty()) return 0;
    TrkLog(c_msgServerRefusedCopyLog, c_txtServerRefusedCopyLog, left.c_str(), words.c_str());
    return Error(c_msgRefusedCopyStays, c_txtRefusedCopyStays, ArgListC((left + ": " + words).c_str()));
}

// The superseded copies this run's upload sent again (p_Resend), once it
// delivered this run's full copy, which comes after them: each had its
// try, and one still here (the server refused it for good) goes with its
// marks, holding back no run after this one; the order file forgets it.
void dropResent(const std::vector<FileNameC>& p_Resend) {
    std::string folder;
    for (const FileNameC& copy : p_Resend) {
        const std::string path(Sys8C(copy.getPath()).value());
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !TrkRemoveOwnCopy(path)) continue;
        TrkLog(c_msgResentCopyRemoved, c_txtResentCopyRemoved, path.c_str());
        folder = CmnPathParent(path);
    }
    if (!folder.empty()) TrkForgetRemovedCopies(folder);
}

}  // namespace

JexResultT TrkTrackerC::UploadInventory(char* copy, JexSXContextI* context) {
    s_trcUpload("Started uploading inventory\n", ArgListC());
    TrkLog(c_msgUploadStarted, c_txtUploadStarted);
    ErrBufI* errors = getErrBuf(2);
    if (errors == nullptr) {
        CMN_ASSERT_MSG(false, "ErrBuf != 0");
        return toJexResult(c_errBadData);
    }
    errors->reset();
    m_Preferences.AddValue(ascii("UploadType"), TrkPrefText(m_Preferences, "InventoryType"), 0);
    m_Preferences.AddValue(ascii("SourceRemove"), ascii("True"), 0);
    if (context != nullptr) context->AddRef();
    m_Preferences.AddValue(ascii("UploadRule"), ascii("Inventory"), 0);
    m_Preferences.AddValue(ascii("UploadRuleValue"), m_Preferences.GetValue(ascii("Inventory"), 0),
                           0);
    // This run's full inventory supersedes every copy before it: a copy of
    // ours that cannot be sent holds back no full after it.
    const bool full = copy != nullptr && *copy != '\0' && !TrkPrefFlag(m_Preferences, "Difference");
    m_Preferences.AddValue(ascii("SourceSupersedes"),
                           full ? StringC(copy, StringC::CC_SYS8) : StringC(), 0);
    ErrorT result = DynamicUpload(context, nullptr) == 0 ? 0 : c_errFailure;
    if (context != nullptr) context->Release();
    // A copy the server took is sent, though its removal failed.
    const bool ownKept = copyLeft(copy) && ownCopyKept(*errors, copy);
    const bool left = copyLeft(copy) && !ownKept;
    if (full && !left) dropResent(m_Resend);
    // An upload that sent nothing of what this run made has failed, but for
    // a copy the server refused for good while others went out.
    const bool ownRefused = left && !TrkRefusalOf(copy).empty();
    if (succeeded(result) && left && !ownRefused) {
        TrkLog(c_msgCopyNotSent, c_txtCopyNotSent, copy);
        (void)Error(c_msgCopyNotSent, c_txtCopyNotSent, ArgListC(copy));
        result = c_errFailure;
    }
    if (succeeded(result)) {
        TrkRunDisplay::IncrementProgress();
        TrkRunDisplay::FlushMessageQueue();
        TrkLog(c_msgUploadFinished, c_txtUploadFinished);
        if (full) result = refusedCopyLeft(m_Preferences, copy);
        if (succeeded(result) && copy != nullptr && *copy != '\0') {
            result = serverRefusedCopyLeft(m_Preferences, copy);
        }
    } else if (TrkRunDisplay::IsCancelled()) {
        result = Error(c_msgCancelled, c_txtCancelled);
    } else {
        result = UploadFailure(*errors);
        TrkLog(c_msgUploadFailedLog, c_txtUploadFailedLog);
    }
    TrkRunDisplay::NextStatusItem(succeeded(result));
    s_trcUpload("Finished uploading inventory\n", ArgListC());
    return toJexResult(static_cast<U32BitT>(result));
}
