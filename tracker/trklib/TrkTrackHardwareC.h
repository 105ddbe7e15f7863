// TrkTrackHardwareC: the base of the hardware providers the tracker runs,
// with the evidence texts and property names they share.
#pragma once

#include "tracker/trklib/TrkTrackC.h"

// Slot order: QueryInterface, AddRef, Release, Track, destructor.
class TrkTrackHardwareC : public TrkTrackC {
public:
    static const StringC c_OsApiString;             // "OS API"
    static const StringC c_ExternalToolString;      // "External Tool"
    static const StringC c_CPUIDString;             // "CPUID"
    static const StringC c_WindowsApiString;        // "Windows API"
    static const StringC c_DescriptionString;       // "Description"
    static const StringC c_CaptionString;           // "Caption"
    static const StringC c_VersionString;           // "Version"
    static const StringC c_DeviceIDString;          // "DeviceID"
    static const StringC c_LogDevIDString;          // "LogicalDeviceID"
    static const StringC c_CurrentClockSpeedString; // "CurrentClockSpeed"
    static const StringC c_MaxClockSpeedString;     // "MaxClockSpeed"
    static const StringC c_NumCoresString;          // "NumberOfCores"
    static const StringC c_NumCPUString;            // "NumberOfProcessors"
    static const StringC c_NumLogicalCPUString;     // "NumberOfLogicalProcessors"
    static const StringC c_SerialNumberString;      // "SerialNumber"

    // 0x80000008: the base tracks nothing.
    JexResultT Track(JexSXTInventoryI* p_Inventory, JexSXTTrackerI* p_CurrentTracker,
                     JexSXContextI* p_Preferences) override;
    // Public so that a driver may live on its caller's stack.
    ~TrkTrackHardwareC() override;
};
