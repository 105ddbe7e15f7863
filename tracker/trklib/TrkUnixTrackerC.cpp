/*
 * Runs the steps of a Unix inventory and puts what they find into the one inventory object,
 * m_Inventory. Each step makes its provider on the stack, calls its Track once, moves the run
 * display on and hands the provider's result back as its own. Preferences decide which package
 * sources are read and whether files are scanned at all. The factory at the end makes the tracker
 * for callers that know it only by its class id or name.
 */
#include "tracker/trklib/TrkUnixTrackerC.h"

#include <sys/resource.h>

#include <memory>
#include <string>

#include "common/comlib/ComRegistryI.h"
#include "common/error/api/ResultCodes.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/TrkExtAgtTrackerC.h"
#include "tracker/trklib/TrkHardwareFactories.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkJavaSxpTrackerC.h"
#include "tracker/trklib/TrkSxpTrackerC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackPkgC.h"
#include "tracker/trklib/TrkTrackUnixHardwareC.h"
#include "tracker/trklib/TrkUnixTrackSoftwareC.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Counts the values of a list preference. The array belongs to the caller and is freed here; a
// null array counts as 0.
size_t listedValues(TrkPreferencesT& prefs, const char* name) {
    std::unique_ptr<StringArrayC> values(prefs.GetMultiValue(ascii(name), 1));
    return values ? values->size() : 0;
}

// Sets one attribute on the inventory's root entity. The reference GetRootEntity hands out is
// given back by Release. Without a root nothing is set, and no failure reaches the caller.
void setRootAttribute(TrkInventoryC* inventory, const char* name, const char* value) {
    TrkInventoryEntityC* root = nullptr;
    if (inventory->GetRootEntity(&root) == 0) {
        (void)root->Add(ascii(name), ascii(value));
        root->Release();
    }
}

}  // namespace

TrkUnixTrackerC::TrkUnixTrackerC(IUnknown* outer) : TrkTrackerC(outer) {
    char guid[39] = {0};
    // A virtual call in a constructor stops at this class, so this runs the GetMachineGuid below
    // even for a derived object. That one returns 1, so no MachineGuid is added.
    if (GetMachineGuid(guid, sizeof guid) == 0) {
        (void)m_Inventory->Add(ascii("MachineGuid"), StringC(guid, StringC::CC_SYS8));
    }
}

TrkUnixTrackerC::~TrkUnixTrackerC() {}

ComObjectEntryC** TrkUnixTrackerC::ProviderTable() { return TrkHardwareClassTable(); }

JexResultT TrkUnixTrackerC::Run(JexSXContextI* context, int* exitCode) {
    // Id 0 means the calling process. The priority is lowered before the base class starts the
    // run, so the steps work at it; if the call fails the run goes on at its old priority.
    if (TrkPrefFlag(m_Preferences, "LowProfile")) (void)::setpriority(PRIO_PROCESS, 0, 10);
    return TrkTrackerC::Run(context, exitCode);
}

JexResultT TrkUnixTrackerC::Register(ComRegistryI* registry) {
    JexResultT result = TrkTrackerC::Register(registry);
    if (failed(result)) return result;
    result = TrkRegisterHardwareProviders(registry);
    if (failed(result)) return result;
    return TrkTrackerC::Register(registry);
}

ErrorT TrkUnixTrackerC::TrackHardware() {
    TrkProgressText(nullptr, c_msgSearchHardware, c_txtSearchHardware);
    TrkLog(c_msgHardwareStarted, c_txtHardwareStarted);
    // The driver run gets this tracker as its second argument, while the external agent below gets
    // null.
    TrkTrackUnixHardwareC hardware;
    ErrorT result = static_cast<ErrorT>(hardware.Track(m_Inventory, this, nullptr));
    // The external agent only after a successful driver run; its result is
    // the step's.
    if (succeeded(result)) {
        TrkExtAgtTrackerC externalAgent;
        result = static_cast<ErrorT>(externalAgent.Track(m_Inventory, nullptr, nullptr));
    }
    TrkLog(c_msgHardwareFinished, c_txtHardwareFinished);
    // One status item covers both parts, so a failing external agent marks the hardware step as
    // failed even when the driver run succeeded.
    TrkRunDisplay::NextStatusItem(succeeded(result));
    return result;
}

ErrorT TrkUnixTrackerC::TrackKeys() { return 0; }

// Native packages come first, and the first failure ends the step: if they fail, neither package
// directory is read. With both flags off the result is 0 and the display does not move.
ErrorT TrkUnixTrackerC::TrackPackages() {
    ErrorT result = 0;
    if (TrkPrefFlag(m_Preferences, "PlatformSpecificPackages")) {
        TrkProgressText(nullptr, c_msgSearchNative, c_txtSearchNative);
        TrkTrackPkgC packages(&m_Preferences, &TrkRunDisplay::Progress());
        result = static_cast<ErrorT>(packages.Track(m_Inventory, nullptr, nullptr));
        TrkRunDisplay::NextStatusItem(succeeded(result));
    }
    if (succeeded(result) && TrkPrefFlag(m_Preferences, "CorvanePackages")) {
        TrkProgressText(nullptr, c_msgSearchBrevant, c_txtSearchBrevant);
        // An empty directory preference skips its source and leaves the result at 0. With both
        // empty, the status item still closes as a success.
        if (!TrkPrefText(m_Preferences, "PkgCacheDirectory").isEmpty()) {
            TrkSxpTrackerC deployed(&m_Preferences, &TrkRunDisplay::Progress());
            result = static_cast<ErrorT>(deployed.Track(m_Inventory, nullptr, nullptr));
        }
        if (succeeded(result) && !TrkPrefText(m_Preferences, "PkgLiveDirectory").isEmpty()) {
            TrkJavaSxpTrackerC live(&m_Preferences);
            result = static_cast<ErrorT>(live.Track(m_Inventory, nullptr, nullptr));
        }
        TrkRunDisplay::NextStatusItem(succeeded(result));
    }
    return result;
}

ErrorT TrkUnixTrackerC::TrackContents() {
    // Either list is enough to start the scan: no IncludeDirectory and one
    // EmbedFileContentDirectory give 1. Only a sum of 0 skips it, and that counts as success.
    const size_t directories = listedValues(m_Preferences, "IncludeDirectory") +
                               listedValues(m_Preferences, "EmbedFileContentDirectory");
    if (directories == 0) {
        setRootAttribute(m_Inventory, "FileScan", "False");
        return 0;
    }
    TrkProgressText(nullptr, c_msgSearchSoftware, c_txtSearchSoftware);
    ErrorT result = 0;
    {
        // The inner block destroys the scan object, and the package database it owns, before the
        // display moves on.
        TrkUnixTrackSoftwareC software(&TrkRunDisplay::Progress());
        result = static_cast<ErrorT>(software.Track(m_Inventory, m_CurrentTracker, m_COMPreferences));
    }
    TrkRunDisplay::NextStatusItem(succeeded(result));
    // Set whatever the result: "True" tells that a scan was started, not that it succeeded.
    setRootAttribute(m_Inventory, "FileScan", "True");
    return result;
}

ErrorT TrkUnixTrackerC::GetMachineGuid(char*, unsigned) { return 1; }

TrkUnixTrackerFactoryC::TrkUnixTrackerFactoryC()
    : ComFactoryC(ascii("TrkUnixTracker"), ascii("Jex.Sx.Tracker.TrkUnixTracker.1")) {}

ComFactoryC* TrkUnixTrackerFactoryC::Clone() { return new TrkUnixTrackerFactoryC(); }

IUnknown* TrkUnixTrackerFactoryC::CreateObject() {
    // The pointer is converted by way of JexSXTTrackerI, so the IUnknown returned is the one of
    // that interface.
    JexSXTTrackerI* tracker = new TrkUnixTrackerC(nullptr);
    return tracker;
}
