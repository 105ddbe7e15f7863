// TrkTrackPkgC: the provider that lists the packages of the machine's own
// package databases (the types named in PackageDatabaseTypes) into the
// inventory as Package elements.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"
#include "tracker/trklib/TrkTrackC.h"

class EnvPreferencesC;
class PackageInfoC;
class TrkProgressI;

// Slot order: the four of TrkTrackC (QueryInterface, AddRef, Release,
// Track), the destructor pair, TrackPkgDatabase. Lives on its caller's
// stack for one Track call.
class TrkTrackPkgC : public TrkTrackC {
public:
    static const StringC c_sVersion;       // "Version"
    static const StringC c_sInstallDate;   // "InstallDate"
    static const StringC c_sArchitecture;  // "Architecture"
    // The preference naming the types, and its value when it is not set.
    static const StringC c_sPackageDatabaseTypes;        // "PackageDatabaseTypes"
    static const StringC c_sDefaultPackageDatabaseTypes;  // "IA,BEA,RPM,DPKG"

    // preferences and progress are not owned. Without preferences those of
    // the current task context are read; without progress nothing is shown
    // and nothing cancels.
    explicit TrkTrackPkgC(EnvPreferencesC* preferences = nullptr, TrkProgressI* progress = nullptr);

    // Lists every configured type under the inventory's root; tracker and
    // context are not used. 0; 0xE0BD0104 without a root element,
    // 0xE0BD0118 after a cancellation (what was listed stays), or the first
    // failure of a type whose listing ran and failed, after the other
    // types. A type without a lister or whose query program is not
    // installed is skipped silently.
    JexResultT Track(JexSXTInventoryI* inventory, JexSXTTrackerI* tracker,
                     JexSXContextI* context) override;
    ~TrkTrackPkgC() override;
    // Lists one type under parent: 0; 0x80000006 when no lister serves it
    // or its query program is not installed; else the lister's failure
    // (the packages before it stay).
    virtual ErrorT TrackPkgDatabase(TrkInventoryEntityC* parent, StringC type);

    // The Package element of one record under parent, with the evidence.
    static void AddPackageRecord(TrkInventoryEntityC* parent, PackageInfoC& package,
                                 const StringC& evidence);
    // The evidence of a type: upper-cased, "OSX" giving "ASPA".
    static StringC Evidence(const StringC& type);

private:
    EnvPreferencesC* m_Preferences;
    TrkProgressI* m_Progress;
};
