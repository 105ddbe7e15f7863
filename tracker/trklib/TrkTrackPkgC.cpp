/*
 * Lists the packages of each configured database type and adds them as elements under the
 * inventory's root. Track settles the type list and the root, then calls TrackPkgDatabase for one
 * type after another; that method drives a lister and hands each package to AddPackageRecord. A
 * failing type does not stop the ones after it: its result is kept until the loop ends, where a
 * cancellation or a missing root takes precedence over it.
 */
#include "tracker/trklib/TrkTrackPkgC.h"

#include <string>

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageListerC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "common/error/api/Error.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/error/api/ResultCodes.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/string/api/StringArrayC.h"
#include "common/tracing/api/TraceClassC.h"
#include "envlib/EnvPreferencesC.h"
#include "loglib/log_LogManagerC.h"
#include "tracker/trklib/JexSXTInventoryI.h"
#include "tracker/trklib/TrkFailureCause.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/TrkProgressI.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

TraceClassC s_trcPackages = {nullptr, "Tracker/Packages"};

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// The configured types: the preference split at ',' with each piece
// trimmed and empty pieces kept; an empty value names none.
StringArrayC* configuredTypes(EnvPreferencesC& preferences) {
    // Exists tells an unset preference from one set to nothing: unset gives the four default
    // types, while an empty value gives an empty list and so no listing at all.
    StringC value = preferences.Exists(TrkTrackPkgC::c_sPackageDatabaseTypes)
                        ? preferences.GetValue(TrkTrackPkgC::c_sPackageDatabaseTypes, true)
                        : TrkTrackPkgC::c_sDefaultPackageDatabaseTypes;
    if (value.isEmpty()) {
        return new StringArrayC;
    }
    // The caller owns the array and must delete it. "IA, RPM" gives "IA" and " RPM", and the loop
    // below trims the second to "RPM" before it is used as a type.
    StringArrayC* pieces = value.split(ascii(","), false, true, 0xFFFF);
    for (size_t i = 0; i < pieces->size(); ++i) {
        (*pieces)[i] = PackageUtilC::StripWhite((*pieces)[i]);
    }
    return pieces;
}

}  // namespace

const StringC TrkTrackPkgC::c_sVersion = ascii("Version");
const StringC TrkTrackPkgC::c_sInstallDate = ascii("InstallDate");
const StringC TrkTrackPkgC::c_sArchitecture = ascii("Architecture");
const StringC TrkTrackPkgC::c_sPackageDatabaseTypes = ascii("PackageDatabaseTypes");
const StringC TrkTrackPkgC::c_sDefaultPackageDatabaseTypes = ascii("IA,BEA,RPM,DPKG");

TrkTrackPkgC::TrkTrackPkgC(EnvPreferencesC* preferences, TrkProgressI* progress)
    : m_Preferences(preferences), m_Progress(progress) {}

TrkTrackPkgC::~TrkTrackPkgC() {}

JexResultT TrkTrackPkgC::Track(JexSXTInventoryI* inventory, JexSXTTrackerI*, JexSXContextI*) {
    s_trcPackages("Started tracking packages\n", ArgListC());
    StringArrayC* types = nullptr;
    if (m_Preferences != nullptr) {
        types = configuredTypes(*m_Preferences);
    } else {
        EnvPreferencesC current;
        types = configuredTypes(current);
    }
    log_LogManagerC::Instance().Log('G', 0, c_msgPackagesStarted, c_txtPackagesStarted);

    JexSXTInventoryEntityI* rootI = nullptr;
    // The tests run left to right, so a null inventory is never called.
    const bool haveRoot = inventory != nullptr && succeeded(inventory->GetRootEntity(&rootI)) &&
                          rootI != nullptr;
    TrkInventoryEntityC* root = haveRoot ? TrkInventoryEntityC::FromInterface(rootI) : nullptr;
    if (m_Progress != nullptr) {
        m_Progress->SetProgressMax(static_cast<int>(types->size()));
    }
    bool cancelled = false;
    ErrorT typeFailure = 0;
    // Must be taken before the first type is listed: the failure text further down is gathered
    // from this point on.
    const ErrorCheckpointC listed;
    for (size_t i = 0; haveRoot && i < types->size(); ++i) {
        if (m_Progress != nullptr) {
            m_Progress->IncrementProgress();
            m_Progress->FlushMessageQueue();
            // Cancellation is looked at only between types, so a listing that has begun runs to
            // its end.
            if (m_Progress->IsCancelled()) {
                cancelled = true;
                break;
            }
        }
        const ErrorT result = TrackPkgDatabase(root, (*types)[i]);
        // A bad argument is how TrackPkgDatabase reports a type to skip, so it does not count as a
        // failure. Only the first real failure is kept: if RPM and then DPKG fail, RPM's result is
        // returned.
        if (failed(result) && result != c_errBadArgument && typeFailure == 0) {
            typeFailure = result;
        }
    }
    if (rootI != nullptr) {
        // Gives back the reference from GetRootEntity, also after a cancellation. root came from
        // the same pointer and must not be used below.
        rootI->Release();
    }
    delete types;
    if (m_Progress != nullptr) {
        m_Progress->FlushMessageQueue();
    }

    // A cancelled run is no complete list: handed on as a success, a delta
    // would remove every package that was not reached.
    ErrorT result = typeFailure;
    if (cancelled) {
        result = Error(c_msgCancelled, c_txtCancelled);
    } else if (!haveRoot) {
        // Without a root the loop never ran and typeFailure is still 0, so the error has to be set
        // here or the run would pass as an empty success.
        result = Error(c_msgUnknownError, c_txtUnknownError);
    }
    if (succeeded(result)) {
        log_LogManagerC::Instance().Log('G', 0, c_msgPackagesFinished, c_txtPackagesFinished);
    } else if (!cancelled) {
        // The step fails the run: why, in the log and on the terminal.
        std::string why = TrkFailureCauseSince(listed);
        // The cast through int prints the code as a signed number: 0xE0BD0104 becomes "error
        // -524484348".
        if (why.empty()) why = "error " + std::to_string(static_cast<long>(static_cast<int>(result)));
        log_LogManagerC::Instance().Log('G', 0, c_msgPackagesFailed, c_txtPackagesFailed, why.c_str());
        TrkTerminalLine(c_txtPackagesFailed, why);
    }
    s_trcPackages("Finished tracking packages\n", ArgListC());
    return toJexResult(result);
}

ErrorT TrkTrackPkgC::TrackPkgDatabase(TrkInventoryEntityC* parent, StringC type) {
    PackageListerC* lister = PackageListerC::NewPackageLister(type, PackageListerC::c_Properties);
    if (lister == nullptr) {
        return c_errBadArgument;
    }
    const StringC evidence = Evidence(type);
    ErrorT result = lister->startEnum();
    // The end of the list also arrives as a nonzero result, so this loop stops alike for a
    // finished and a failed listing, and the two are told apart after it. If startEnum fails, the
    // loop is not entered.
    while (result == 0) {
        PackageInfoC* package = nullptr;
        result = lister->getNext(package);
        if (result == 0 && package != nullptr) {
            s_trcPackages("Package tracked: %s\n", ArgListC() << package->getName());
            AddPackageRecord(parent, *package, evidence);
        }
    }
    delete lister;
    if (result == c_errPkgListEnd) {
        return 0;
    }
    return PackageUtilC::IsProgramMissing(result) ? c_errBadArgument : result;
}

void TrkTrackPkgC::AddPackageRecord(TrkInventoryEntityC* parent, PackageInfoC& package,
                                    const StringC& evidence) {
    // AddPackage hands back a reference that is released at the end. On null the record is dropped
    // and the listing goes on.
    TrkInventoryEntityC* element = AddPackage(parent, package.getName(), evidence);
    if (element == nullptr) {
        return;
    }
    element->Add(c_sVersion, package.getVersion().asString(true));
    IsoDateTimeC date;
    StringC dateText;
    // When the date is absent or cannot be formatted, the attribute is left out rather than
    // written empty.
    if (package.getLocalISOInstallDate(date) && succeeded(date.toString(&dateText, false))) {
        element->Add(c_sInstallDate, dateText);
    }
    (void)AddProperty(element, c_sArchitecture, package.getArch(), StringC(), false);
    StringC name;
    StringC value;
    package.startPropertyEnum();
    while (package.nextPropertyEnum(name, value)) {
        (void)AddProperty(element, name, value, StringC(), true);
    }
    element->Release();
}

StringC TrkTrackPkgC::Evidence(const StringC& type) {
    StringC evidence = type;
    evidence.toUpper();
    // Upper-casing comes first so that the comparison ignores case: "osx" gives "ASPA" and "rpm"
    // gives "RPM".
    return evidence == ascii("OSX") ? ascii("ASPA") : evidence;
}
