/*
 * Expands a fixed list of provider names into factory types and a class table, then enters the
 * table in a component registry by class id and by name. Each name yields two constant strings
 * that feed both its factory type and its row, and the rows that have a clone function become the
 * entries of a table built once per process. Registration runs the component server over that
 * table first, because the names bound afterwards are read from the factory instances the entries
 * then hold.
 */
#include "tracker/trklib/TrkHardwareFactories.h"

#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComServerC.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/HWClass_LinuxDiskDrive.h"
#include "tracker/trklib/HWClass_LinuxNetworkAdapterConfiguration.h"
#include "tracker/trklib/HWClass_LinuxProcessor.h"
#include "tracker/trklib/HWClass_LinuxSMBiosClasses.h"
#include "tracker/trklib/HWClass_LinuxSystemTools.h"
#include "tracker/trklib/HWClass_UnixSystemEnclosure.h"
#include "tracker/trklib/HWClass_UnixComputerSystem.h"
#include "tracker/trklib/HWClass_UnixNetworkAdapterConfiguration.h"
#include "tracker/trklib/HWClass_UnixOperatingSystem.h"
#include "tracker/trklib/TrkHWFactoryM.h"
#include "tracker/trklib/TrkHardwareClassIds.h"

namespace {

// The strings are named arrays because a string literal cannot be a template argument, and the
// factory template takes both texts as arguments. The adjacent literals join into one text:
// LinuxBIOS gives "LinuxBIOS" and "Jex.Sx.Tracker.LinuxBIOS.1".
#define TRK_HW_NAMES(name)                                       \
    inline constexpr char c_name##name[] = #name;                \
    inline constexpr char c_desc##name[] = "Jex.Sx.Tracker." #name ".1";

TRK_HW_NAMES(UnixComputerSystem)
TRK_HW_NAMES(UnixComputerSystemFixup)
TRK_HW_NAMES(UnixOperatingSystem)
TRK_HW_NAMES(UnixNetworkAdapterConfiguration)
TRK_HW_NAMES(UnixSystemEnclosure)
TRK_HW_NAMES(UnixIBMDB2)
TRK_HW_NAMES(LinuxComputerSystem)
TRK_HW_NAMES(LinuxOperatingSystem)
TRK_HW_NAMES(LinuxNetworkAdapterConfiguration)
TRK_HW_NAMES(LinuxVideoController)
TRK_HW_NAMES(LinuxPhysicalMemory)
TRK_HW_NAMES(LinuxProcessor)
TRK_HW_NAMES(LinuxDiskDrive)
TRK_HW_NAMES(LinuxBIOS)
TRK_HW_NAMES(LinuxSystemEnclosure)
TRK_HW_NAMES(LinuxComputerSystemProduct)
TRK_HW_NAMES(LinuxProcess)

}  // namespace

// Needs TRK_HW_NAMES for the same name above it and a provider class called HWClass_ plus that
// name. UnixIBMDB2 has its strings but no factory type, so its row further down cannot name a
// Clone.
#define TRK_HW_FACTORY(name) \
    typedef TrkHWFactoryM<HWClass_##name, c_name##name, c_desc##name> TrkTrack##name##FactoryC;

TRK_HW_FACTORY(UnixComputerSystem)
TRK_HW_FACTORY(UnixComputerSystemFixup)
TRK_HW_FACTORY(UnixOperatingSystem)
TRK_HW_FACTORY(UnixNetworkAdapterConfiguration)
TRK_HW_FACTORY(LinuxOperatingSystem)
TRK_HW_FACTORY(LinuxNetworkAdapterConfiguration)
TRK_HW_FACTORY(LinuxProcessor)
TRK_HW_FACTORY(LinuxDiskDrive)
TRK_HW_FACTORY(UnixSystemEnclosure)
TRK_HW_FACTORY(LinuxComputerSystem)
TRK_HW_FACTORY(LinuxVideoController)
TRK_HW_FACTORY(LinuxPhysicalMemory)
TRK_HW_FACTORY(LinuxBIOS)
TRK_HW_FACTORY(LinuxSystemEnclosure)
TRK_HW_FACTORY(LinuxComputerSystemProduct)
TRK_HW_FACTORY(LinuxProcess)

namespace {

// The clone function is an argument of its own so that a row can carry null. The texts are the
// same arrays the factory type was given, so a row and its factory cannot disagree on the name.
#define TRK_HW_ROW(name, clone) {c_name##name, c_desc##name, &CLSID_TrkTrack##name, clone}

// The order here is the order of the class table. A row with a null clone is still listed and
// counted but gets no class table entry, so these 17 rows make 16 entries.
const TrkHWProviderRowT c_rows[] = {
    TRK_HW_ROW(UnixComputerSystem, &TrkTrackUnixComputerSystemFactoryC::Clone),
    TRK_HW_ROW(UnixComputerSystemFixup, &TrkTrackUnixComputerSystemFixupFactoryC::Clone),
    TRK_HW_ROW(UnixOperatingSystem, &TrkTrackUnixOperatingSystemFactoryC::Clone),
    TRK_HW_ROW(UnixNetworkAdapterConfiguration, &TrkTrackUnixNetworkAdapterConfigurationFactoryC::Clone),
    TRK_HW_ROW(UnixSystemEnclosure, &TrkTrackUnixSystemEnclosureFactoryC::Clone),
    TRK_HW_ROW(UnixIBMDB2, nullptr),
    TRK_HW_ROW(LinuxComputerSystem, &TrkTrackLinuxComputerSystemFactoryC::Clone),
    TRK_HW_ROW(LinuxOperatingSystem, &TrkTrackLinuxOperatingSystemFactoryC::Clone),
    TRK_HW_ROW(LinuxNetworkAdapterConfiguration, &TrkTrackLinuxNetworkAdapterConfigurationFactoryC::Clone),
    TRK_HW_ROW(LinuxVideoController, &TrkTrackLinuxVideoControllerFactoryC::Clone),
    TRK_HW_ROW(LinuxPhysicalMemory, &TrkTrackLinuxPhysicalMemoryFactoryC::Clone),
    TRK_HW_ROW(LinuxProcessor, &TrkTrackLinuxProcessorFactoryC::Clone),
    TRK_HW_ROW(LinuxDiskDrive, &TrkTrackLinuxDiskDriveFactoryC::Clone),
    TRK_HW_ROW(LinuxBIOS, &TrkTrackLinuxBIOSFactoryC::Clone),
    TRK_HW_ROW(LinuxSystemEnclosure, &TrkTrackLinuxSystemEnclosureFactoryC::Clone),
    TRK_HW_ROW(LinuxComputerSystemProduct, &TrkTrackLinuxComputerSystemProductFactoryC::Clone),
    TRK_HW_ROW(LinuxProcess, &TrkTrackLinuxProcessFactoryC::Clone),
};

constexpr size_t c_rowCount = sizeof c_rows / sizeof c_rows[0];
// A provider added to or taken from the rows has to change this number too, and the count stated
// in the header with it.
static_assert(c_rowCount == 17, "seventeen built-in providers");

}  // namespace

// The count is optional, and the rows are static storage that the caller must not free.
const TrkHWProviderRowT* TrkHardwareProviderRows(size_t* p_Count) {
    if (p_Count != nullptr) *p_Count = c_rowCount;
    return c_rows;
}

// The local static is built on the first call, under the language's guarantee of a single
// initialization even with several threads. Later calls return the same array, so callers share
// the entries and whatever instances those hold.
ComObjectEntryC** TrkHardwareClassTable() {
    struct TableT {
        // One slot more than there are rows, all null at first, so the table ends in a null even
        // if every row has a clone function.
        ComObjectEntryC* m_Entries[c_rowCount + 1] = {};
        TableT() {
            size_t used = 0;
            for (const TrkHWProviderRowT& row : c_rows) {
                // The index moves only when an entry is stored. A gap left for a skipped row would
                // read as the end of the table and hide the providers after it.
                if (row.m_Clone != nullptr) {
                    m_Entries[used++] = new ComObjectEntryC(*row.m_Clsid, row.m_Clone);
                }
            }
        }
    };
    static TableT s_table;
    return s_table.m_Entries;
}

JexResultT TrkRegisterHardwareProviders(ComRegistryI* p_Registry) {
    ComObjectEntryC** table = TrkHardwareClassTable();
    ComServerC server(table);
    JexResultT result = server.Register(p_Registry);
    if (failed(result)) return result;
    void* out = nullptr;
    result = p_Registry->QueryInterface(IID_ComNameRegistry, &out);
    // A success that hands out no pointer counts as a failure too, since the loop below calls
    // through it.
    if (failed(result) || out == nullptr) return failed(result) ? result : toJexResult(c_errNoInterface);
    ComNameRegistryI* names = static_cast<ComNameRegistryI*>(out);
    for (ComObjectEntryC** entry = table; *entry != nullptr; ++entry) {
        // The name comes from the factory instance, so an entry without one has nothing to bind.
        if ((*entry)->m_Instance == nullptr) continue;
        JexStringTC name((*entry)->m_Instance->GetName(), JexStringTC::IN_PARAM);
        (void)names->RegisterClassName(name.value(), (*entry)->m_CLSID);
    }
    // Gives back the reference that QueryInterface took.
    names->Release();
    return 0;
}
