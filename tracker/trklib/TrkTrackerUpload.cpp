// The hand-off to the upload library: it is loaded for one call, given the
// tracker's context (and so its environment and log), and unloaded.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/DynLoadC.h"
#include "common/reglib/RegKeyC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/api/TraceClassC.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_Names.h"
#include "sxklib/JexSXContextI.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerC.h"
#include "tracker/trklib/TrkTrackerMessages.h"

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

// Why the library file at path (suffix added) must not be loaded, or empty:
// code that others than root and this user can change runs as this user.
std::string untrusted(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) return "owned by another user";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by group or others";
    return std::string();
}

void recordLoadFailure(const StringC& candidate, const char* reason) {
    const Sys8C name(candidate);
    Error(c_msgLoadLibrary, c_txtLoadLibrary, ArgListC(name.value()) << reason);
}

}  // namespace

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
    ErrorCheckpointC checkpoint;
    DynLoadC* loader = nullptr;
    std::string refusal;
    if (candidate.find('/') >= 0) {
        refusal = untrusted(std::string(Sys8C(candidate + DynLoadC::DefaultSuffix).value()));
    }
    if (refusal.empty()) {
        loader = new DynLoadC(candidate, 1);
        if (!loader->Connected()) refusal = DynLoadC::LastError();
    }
    if (loader != nullptr && loader->Connected()) return loader;
    recordLoadFailure(candidate, refusal.c_str());
    delete loader;
    loader = new DynLoadC(ascii(c_libraryName), 1);
    if (loader->Connected()) {
        checkpoint.rollback();
    } else {
        recordLoadFailure(ascii(c_libraryName), DynLoadC::LastError());
    }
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

}  // namespace

JexResultT TrkTrackerC::UploadInventory(char*, JexSXContextI* context) {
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
    ErrorT result = DynamicUpload(context, nullptr) == 0 ? 0 : c_errFailure;
    if (context != nullptr) context->Release();
    if (succeeded(result)) {
        TrkRunDisplay::IncrementProgress();
        TrkRunDisplay::FlushMessageQueue();
        TrkLog(c_msgUploadFinished, c_txtUploadFinished);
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
