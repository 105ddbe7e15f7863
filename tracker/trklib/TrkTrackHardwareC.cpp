/*
 * Defines the property and evidence texts shared by the hardware providers, and a base Track that
 * reads none of its arguments and returns an unsupported result, so a provider that does not
 * override it reports failure rather than an empty success.
 */
#include "tracker/trklib/TrkTrackHardwareC.h"

#include "common/error/api/ResultCodes.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

// These texts are built at program start, in the order written here. The order against other
// source files is undefined, so no static initialiser elsewhere may read them.
const StringC TrkTrackHardwareC::c_OsApiString = ascii("OS API");
const StringC TrkTrackHardwareC::c_ExternalToolString = ascii("External Tool");
const StringC TrkTrackHardwareC::c_CPUIDString = ascii("CPUID");
const StringC TrkTrackHardwareC::c_WindowsApiString = ascii("Windows API");
const StringC TrkTrackHardwareC::c_DescriptionString = ascii("Description");
const StringC TrkTrackHardwareC::c_CaptionString = ascii("Caption");
const StringC TrkTrackHardwareC::c_VersionString = ascii("Version");
const StringC TrkTrackHardwareC::c_DeviceIDString = ascii("DeviceID");
const StringC TrkTrackHardwareC::c_LogDevIDString = ascii("LogicalDeviceID");
const StringC TrkTrackHardwareC::c_CurrentClockSpeedString = ascii("CurrentClockSpeed");
const StringC TrkTrackHardwareC::c_MaxClockSpeedString = ascii("MaxClockSpeed");
const StringC TrkTrackHardwareC::c_NumCoresString = ascii("NumberOfCores");
const StringC TrkTrackHardwareC::c_NumCPUString = ascii("NumberOfProcessors");
const StringC TrkTrackHardwareC::c_NumLogicalCPUString = ascii("NumberOfLogicalProcessors");
const StringC TrkTrackHardwareC::c_SerialNumberString = ascii("SerialNumber");

TrkTrackHardwareC::~TrkTrackHardwareC() {}

JexResultT TrkTrackHardwareC::Track(JexSXTInventoryI*, JexSXTTrackerI*, JexSXContextI*) {
    return toJexResult(c_errUnsupported);
}
