// The tracker component: construction, the component operations, the age
// test and the run sequence.
#include "tracker/trklib/TrkTrackerC.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "Packaging/pkglib/PackageListingCacheC.h"
#include "common/cmnlib/VersionC.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileServiceI.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/TrkGenerationSave.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "tracker/trklib/TrkWaitingCopy.h"

namespace {

const char c_className[] = "TrkTrackerC";

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Goes through 32 unsigned bits so that a failure code such as 0x80000001 keeps its value and is
// not sign-extended if ErrorT is wider.
ErrorT fromJex(JexResultT r) { return static_cast<ErrorT>(static_cast<uint32_t>(r)); }

JexResultT toJex(ErrorT r) { return toJexResult(static_cast<U32BitT>(r)); }

}  // namespace

// The reference count starts at 0, so whoever creates the object takes the first reference. Until
// an outer object answers for IID_JexSXTTracker, m_CurrentTracker is the object itself, so the
// steps can be called through it in either case.
TrkTrackerC::TrkTrackerC(IUnknown* outer)
    : m_RefCount(0),
      m_COMPreferences(nullptr),
      m_Inventory(nullptr),
      m_CurrentTracker(nullptr),
      keyBuffer(nullptr),
      m_keyBufferSize(0) {
    // Runs before the inventory exists and may therefore use only the preferences.
    LogStart();
    m_CurrentTracker = this;
    if (outer != nullptr) {
        void* asTracker = nullptr;
        if (succeeded(outer->QueryInterface(IID_JexSXTTracker, &asTracker)) &&
            asTracker != nullptr) {
            m_CurrentTracker = static_cast<JexSXTTrackerI*>(asTracker);
            // The outer object is not counted: it owns this one.
            m_CurrentTracker->Release();
        }
    }
    m_Inventory = new TrkInventoryC();
    // This is the tracker's own reference, given back in the destructor; another holder of the
    // document needs one of its own to keep it longer.
    m_Inventory->AddRef();
    SetRootAttributes();
}

// m_CurrentTracker is not released here, since no reference is held on it. The finishing message
// marks the end of the object, not of Run.
TrkTrackerC::~TrkTrackerC() {
    if (m_Inventory != nullptr) m_Inventory->Release();
    releaseKeyBuffer();
    TrkLog(c_msgTrackingFinished, c_txtTrackingFinished);
}

void TrkTrackerC::LogStart() {
    const Sys8C title(TrkPrefText(m_Preferences, "Title"));
    const Sys8C version(TrkPrefText(m_Preferences, "Version"));
    TrkLog(c_msgProgramVersion, c_txtProgramVersion, title.value(), version.value());
    // Cleared so that the message below reports a cause set by this lookup and not an older one.
    // If the lookup fails without setting errno, ENOENT stands in.
    errno = 0;
    std::unique_ptr<FileNameC> cwd(FileService()->getCWD(nullptr));
    if (cwd) {
        const Sys8C path(cwd->getPath());
        TrkLog(c_msgProgramPath, c_txtProgramPath, path.value());
    } else {
        TrkLog(c_msgProgramPathUnknown, c_txtProgramPathUnknown, std::strerror(errno != 0 ? errno : ENOENT));
    }
    std::unique_ptr<char[]> build(VersionC::VersionInfo(PRODUCT_BUILD_NUMBER));
    TrkLog(c_msgProgramBuild, c_txtProgramBuild, build.get());
    const Sys8C user(TrkPrefText(m_Preferences, "UserName"));
    TrkLog(c_msgProgramUser, c_txtProgramUser, user.value());
    TrkLog(c_msgTrackingStarted, c_txtTrackingStarted);
}

// The root's attributes, in the order the inventory's readers expect.
void TrkTrackerC::SetRootAttributes() {
    auto set = [this](const char* name, const StringC& value) {
        (void)m_Inventory->Add(ascii(name), value);
    };
    // An attribute whose preference is empty is left out altogether, whereas those written with
    // set appear even when empty.
    auto setIfAny = [&](const char* name, const char* pref) {
        const StringC value = TrkPrefText(m_Preferences, pref);
        if (!value.isEmpty()) set(name, value);
    };
    // The attribute is either "True" or absent; "False" is never written, so a reader must take a
    // missing one as not set.
    auto setIfTrue = [&](const char* name, const char* pref) {
        if (TrkPrefFlag(m_Preferences, pref)) set(name, ascii("True"));
    };
    set("Tracker", TrkPrefText(m_Preferences, "Version"));
    set("Audience", TrkPrefText(m_Preferences, "InventoryType"));
    set("Scope", TrkPrefText(m_Preferences, "FullQualifiedDomainName"));
    set("MachineName", TrkPrefText(m_Preferences, "MachineId"));
    set("UserName", TrkPrefText(m_Preferences, "UserId"));
    setIfAny("UserDomain", "UserLogonDomain");
    setIfAny("DeviceID", "DeviceID");
    setIfAny("JobTag", "job");
    // These attributes come from the Expect preferences, not from the "Hardware" and
    // "UserHardware" ones that TrackAll tests. They state what is expected of the inventory, not
    // that a step has succeeded.
    setIfTrue("Hardware", "ExpectHardware");
    setIfTrue("Software", "ExpectSoftware");
    setIfTrue("TrackFilesInUserInventory", "ExpectTrackFilesInUserInventory");
    set("DateTime", TrkPrefText(m_Preferences, "DateTime"));
    setIfAny("Configuration", "Configuration");
    set("Type", ascii("Full"));
}

JexResultT TrkTrackerC::QueryInterface(const JEXGUID& iid, void** out) {
    JexSXTTrackerI* self = this;
    // Both interfaces are answered with the same pointer, so asking for IUnknown from either gives
    // one identity, as COM requires.
    const ComInterfaceT table[] = {{&IID_IUnknown, self}, {&IID_JexSXTTracker, self}};
    return ComQueryInterface(c_className, iid, out, table, 2);
}

JexLongT TrkTrackerC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT TrkTrackerC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    // The count is held in a local because the members are gone after the delete; nothing below
    // may touch the object.
    if (last) delete this;
    return count;
}

JexResultT TrkTrackerC::PostLoadPreferences(JexSXContextI*) { return 0; }

// Forwards to the overload without arguments, which works on the members. The inventory and
// context passed in are not used; TrackKeys and TrackPackages do the same.
JexResultT TrkTrackerC::TrackHardware(JexSXTInventoryI*, JexSXContextI*) {
    return toJex(TrackHardware());
}

JexResultT TrkTrackerC::TrackKeys(JexSXTInventoryI*, JexSXContextI*) {
    return toJex(TrackKeys());
}

JexResultT TrkTrackerC::TrackPackages(JexSXTInventoryI*, JexSXContextI*) {
    return toJex(TrackPackages());
}

JexResultT TrkTrackerC::TrackContents(JexSXTInventoryI*, JexSXContextI* context) {
    // The platform works on m_Inventory, the document Run hands out; a
    // document from elsewhere is not taken over (its class is unknown here).
    m_COMPreferences = context;
    return toJex(TrackContents());
}

JexResultT TrkTrackerC::TrackContent(JexSXTInventoryEntityI*, JexSXContextI*,
                                     TrkResultE* result) {
    // This tracker gives no verdict on an element. The caller may pass null when it does not want
    // the answer.
    if (result != nullptr) *result = TRK_NO_RESULT;
    return 0;
}

JexResultT TrkTrackerC::SetOuter(JexSXTTrackerI* outer) {
    // The outer tracker is not counted and must outlive its use here. Passing null makes the
    // object its own current tracker again, so the pointer is never null.
    m_CurrentTracker = outer != nullptr ? outer : this;
    return 0;
}

JexResultT TrkTrackerC::Register(ComRegistryI*) { return 0; }

// Decides whether Run may stop early. A preset SkipInventory wins without looking at the file;
// otherwise a file younger than the interval sets SkipInventory as well, so later readers of the
// preference see the same answer.
BooleanT TrkTrackerC::IsInventoryRecentEnough() {
    bool skip = TrkPrefFlag(m_Preferences, "SkipInventory");
    if (skip) return 1;
    const FileNameC file(TrkPrefText(m_Preferences, "InventoryDirectory"),
                         TrkPrefText(m_Preferences, "InventoryFile"));
    const long interval = TrkPrefText(m_Preferences, "MinInventoryInterval").asLong(0);
    FileServiceI* fs = FileService();
    // An interval of zero or less switches the age test off, and without an earlier inventory
    // there is nothing to be recent: both lead to a new one.
    if (interval <= 0 || !fs->exists(&file)) return 0;
    const time_t modified = fs->lastModified(&file);
    // Whole hours, rounded towards zero. With an interval of 24, a file 23 hours 59 minutes old
    // has age 23 and is kept; at exactly 24 hours a new inventory is made. A time less than one
    // hour in the future gives 0 and counts as recent; one further ahead gives a negative age and
    // does not.
    const long age = static_cast<long>((std::time(nullptr) - modified) / 3600);
    const StringC path = file.getPath();
    TrkLog(c_msgInventoryAge, c_txtInventoryAge, &path, age);
    if (age >= 0 && age < interval) {
        skip = true;
        TrkPrefSet(m_Preferences, "SkipInventory", "True");
    }
    return skip ? 1 : 0;
}

// Runs the tracking steps in a fixed order: hardware, keys, contents, packages. The first failure
// skips all later ones and is the result. Keys and packages run for every inventory type, while
// hardware and contents depend on the type and its preferences. The calls go through
// m_CurrentTracker, so an outer tracker can take over any step.
ErrorT TrkTrackerC::TrackAll(JexSXContextI* context) {
    const StringC type = TrkPrefText(m_Preferences, "InventoryType");
    const bool machine = type.equalCI(ascii("Machine"));
    const bool user = type.equalCI(ascii("User"));
    JexSXTInventoryI* inventory = m_Inventory;
    // The package database build and the package step read one listing
    // of each package tool.
    PackageListingCacheC::ScopeC listings;
    ErrorT result = 0;
    // Marks the status item as failed at the moment a step fails; the success mark is set once,
    // after the last step.
    auto step = [&](JexResultT r) {
        result = fromJex(r);
        if (failed(result)) TrkRunDisplay::NextStatusItem(false);
    };
    // A machine inventory looks at "Hardware" and a user inventory at "UserHardware". If the type
    // is neither, the step is skipped and result stays 0, so the keys step still runs.
    if ((machine && TrkPrefFlag(m_Preferences, "Hardware")) ||
        (user && TrkPrefFlag(m_Preferences, "UserHardware"))) {
        step(m_CurrentTracker->TrackHardware(inventory, context));
    }
    if (succeeded(result)) step(m_CurrentTracker->TrackKeys(inventory, context));
    if (succeeded(result) &&
        (machine || (user && TrkPrefFlag(m_Preferences, "TrackFilesInUserInventory")))) {
        step(m_CurrentTracker->TrackContents(inventory, context));
    }
    if (succeeded(result)) step(m_CurrentTracker->TrackPackages(inventory, context));
    if (succeeded(result)) TrkRunDisplay::NextStatusItem(true);
    return result;
}

ErrorT TrkTrackerC::UploadFinal(JexSXContextI* context, const OutputFilesT& files) {
    TrkProgressText(&m_FilePathTruncator, c_msgUploading, c_txtUploading);
    TrkRunDisplay::SetProgressMax(1);
    const Sys8C path(files.m_HasFinal ? files.m_Final.getPath() : StringC());
    // The upload calls take a writable char pointer, hence the copy into a string. Without a final
    // file it is empty, and the pointer then leads to a terminating null, not to nothing.
    std::string pathText(path.value());
    if (!TrkPrefFlag(m_Preferences, "UseCurl")) {
        // Handed over through a member because UploadInventory has no parameter for it. It is
        // cleared right after the call, so a later upload cannot pick up this run's list.
        m_Resend = files.m_Resend;
        const ErrorT result = fromJex(m_CurrentTracker->UploadInventory(&pathText[0], context));
        m_Resend.clear();
        return result;
    }
    const Sys8C name(files.m_HasFinal ? files.m_Final.getBase(StringC()) : StringC());
    std::string nameText(name.value());
    return fromJex(m_CurrentTracker->UploadInventoryCurl(&pathText[0], &nameText[0]));
}

ErrorT TrkTrackerC::RunSteps(JexSXContextI* context, OutputFilesT& files) {
    ErrorT result = 0;
    // Cancelling at startup becomes an ordinary failure, so tracking and writing are both skipped.
    if (!TrkRunDisplay::DisplayStartupWindow()) result = Error(c_msgCancelled, c_txtCancelled);
    if (succeeded(result)) {
        TrkRunDisplay::DisplayStatusWindow();
        TrkProgressText(nullptr, c_msgInitialising, c_txtInitialising);
        TrkRunDisplay::NextStatusItem(true);
        result = TrackAll(context);
    }
    if (succeeded(result)) result = WriteOutput(context, files);
    // A copy whose commit is left to the next run goes all the same; the
    // run ends with the upload's failure, else with the commit's (both
    // recorded, so both are said).
    if ((succeeded(result) || files.m_CommitLeft) && TrkPrefFlag(m_Preferences, "Upload")) {
        // The upload runs first, as an argument; SendFullInstead then either passes its result
        // through or replaces it with that of a full inventory.
        const ErrorT sent = SendFullInstead(context, files, UploadFinal(context, files));
        // The run ends with the upload's failure: the unsaved Generation
        // is said on the terminal too.
        if (failed(result) && failed(sent))
            TrkGenerationUnsavedSaid(files.m_Unsaved);
        // With a failed commit and a successful upload, result keeps the commit's failure, so the
        // run does not end as a success merely because the copy was sent.
        if (succeeded(result) || failed(sent)) result = sent;
    }
    return result;
}

// A delta whose base did not reach the server (the server refused it for
// good in this upload, say) waits behind it: the run makes a full
// inventory in its place and sends that, which supersedes both. p_Result
// is the upload's; the full one's replaces it.
ErrorT TrkTrackerC::SendFullInstead(JexSXContextI* context, OutputFilesT& files, ErrorT p_Result) {
    std::string behind;
    const std::string delta(Sys8C(files.m_Final.getPath()).value());
    // The tests are ordered so that the run record is asked to go again only when there is a final
    // delta, nobody has cancelled and a copy really waits behind it. If any test fails, the
    // upload's result stands.
    if (!files.m_HasFinal || !TrkPrefFlag(m_Preferences, "Difference") || TrkRunDisplay::IsCancelled() ||
        !TrkCopyWaitsBehind(m_Preferences, delta, behind) ||
        !TrkRunRecordC::Instance().Again(std::string(Sys8C(TrkPrefText(m_Preferences, "Generation")).value()))) {
        return p_Result;
    }
    TrkLog(c_msgFullInstead, c_txtFullInstead, delta.c_str(), behind.c_str());
    // The delta's temporaries are removed while files still names them; the reset below would lose
    // their paths.
    RemoveTemporaries(files);
    files = OutputFilesT();
    // Must be set before WriteOutput so that it makes a full inventory. It also keeps a further
    // call of this method from replacing the output again.
    TrkPrefSet(m_Preferences, "Difference", "False");
    ErrorT result = WriteOutput(context, files);
    if (succeeded(result)) result = UploadFinal(context, files);
    return result;
}

// Runs the whole sequence once. A recent inventory ends it with 0 before the display is started;
// every other way passes through the same closing steps, so failure and cancellation are also
// shown, cleaned up and recorded as ended.
JexResultT TrkTrackerC::Run(JexSXContextI* context, int* exitCode) {
    if (IsInventoryRecentEnough()) {
        TrkLog(c_msgNoNewInventory, c_txtNoNewInventory);
        if (exitCode != nullptr) *exitCode = 0;
        return 0;
    }
    TrkRunDisplay::Initialise();
    // Lives here and not in RunSteps, so that whatever was written before a failure can still be
    // removed below.
    OutputFilesT files;
    ErrorT result = RunSteps(context, files);
    if (TrkRunDisplay::IsCancelled()) TrkLog(c_msgTerminatedByUser, c_txtTerminatedByUser);
    if (failed(result)) {
        TrkRunDisplay::DisplayErrorWindow();
    } else {
        TrkRunDisplay::DisplayFinishedWindow();
    }
    TrkRunDisplay::Finalise();
    // The inventory an unfinished commit names stays with its record.
    if (TrkRunRecordC::Instance().Stage() == TrkRunStageE::c_Named) files.m_HasPending = false;
    // Comes after the stage test above, which exempts the pending file by clearing its flag, and
    // before End, since the stage has to be read while the record is still open.
    RemoveTemporaries(files);
    TrkRunRecordC::Instance().End();
    // The exit code carries the same 32 bits as the returned result, so both tell the caller the
    // same error.
    if (exitCode != nullptr) *exitCode = static_cast<int>(static_cast<uint32_t>(result));
    return toJex(result);
}
