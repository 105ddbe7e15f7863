// TrkUnixTrackerC: the tracker of Unix and Linux machines. It runs the
// hardware, package and file-content providers into the inventory, lowers
// the process priority before a run, and registers the hardware class
// provider factories so the hardware provider can create each class by name.
#pragma once

#include "common/comlib/ComFactoryC.h"
#include "common/comlib/ComObjectEntryC.h"
#include "tracker/trklib/TrkTrackerC.h"

// {7810662E-47BE-4FE0-B065-4A0A3CF126EC}
inline constexpr JEXGUID CLSID_TrkUnixTracker = {
    0x7810662E, 0x47BE, 0x4FE0, {0xB0, 0x65, 0x4A, 0x0A, 0x3C, 0xF1, 0x26, 0xEC}};

// Slots overridden, in order: Run, Register, TrackHardware(),
// TrackKeys(), TrackPackages(), TrackContents(), GetMachineGuid, the
// destructor.
class TrkUnixTrackerC : public TrkTrackerC {
public:
    explicit TrkUnixTrackerC(IUnknown* outer);

    using TrkTrackerC::TrackContents;
    using TrkTrackerC::TrackHardware;
    using TrkTrackerC::TrackKeys;
    using TrkTrackerC::TrackPackages;

    // With LowProfile the whole process runs at nice 10.
    JexResultT Run(JexSXContextI* context, int* exitCode) override;
    // Registers the hardware class provider factories and binds their names.
    JexResultT Register(ComRegistryI* registry) override;
    ErrorT TrackHardware() override;
    // No registry on Unix: 0.
    ErrorT TrackKeys() override;
    ErrorT TrackPackages() override;
    ErrorT TrackContents() override;
    // No machine identifier on Unix: 1, nothing written.
    ErrorT GetMachineGuid(char* buffer, unsigned size) override;
    ~TrkUnixTrackerC() override;

    // The class table of the hardware class providers, ended by null.
    static ComObjectEntryC** ProviderTable();
};

class TrkUnixTrackerFactoryC : public ComFactoryC {
public:
    TrkUnixTrackerFactoryC();
    // A new factory with its one reference: the creator of main's class table.
    static ComFactoryC* Clone();
    // A new TrkUnixTrackerC with no outer object and a count of 0.
    IUnknown* CreateObject() override;
};
