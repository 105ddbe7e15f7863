/*
 * Describes the running operating system as a single inventory instance. GetInventory creates it
 * and hands it to the virtual PopulateInstance, so a Linux object fills it through its own
 * override. That override runs the Unix one first and then stores Name, Version and Caption again
 * from the distribution's data, so the base call has to stay at the top. The facts of uname
 * follow, and those of sysinfo come last because its failure ends the method.
 */
#include "tracker/trklib/HWClass_UnixOperatingSystem.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstring>
#include <ctime>

#include "common/error/api/ResultCodes.h"
#include "common/isolib/IsoDateTimeC.h"
#include "common/osilib/OSInfoC.h"
#include "common/string/api/ArgListC.h"
#include "envlib/EnvPreferencesC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

StringC machineName() {
    EnvPreferencesC prefs;
    return prefs.GetValue(ascii("MachineName"), true);
}

}  // namespace

JexResultT HWClass_UnixOperatingSystem::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                                     const PropertyMap&) {
    HWInstanceRef instance = new HWInstance(p_Class, OSInfoC::Current()->getOSString(), StringC());
    const JexResultT result = PopulateInstance(instance);
    p_Inventory.add(instance);
    return result;
}

// Caption is built from the instance's own name, which AddProperty does not change. For the name
// "Linux" with major 5 and minor 14, Version is "5.14" and Caption "Linux 5.14".
void HWClass_UnixOperatingSystem::AddUnixFacts(HWInstance& p_Instance, const OSInfoC& p_Info,
                                               const StringC& p_MachineName) {
    p_Instance.AddProperty(c_NameString, p_Instance.GetName());
    p_Instance.AddProperty(ascii("CSName"), p_MachineName);
    p_Instance.AddProperty(ascii("OSType"),
                           StringC::format(ascii("%d"), ArgListC(p_Info.getCIMOSType())));
    const StringC version =
        StringC::format(ascii("%d.%d"), ArgListC(p_Info.Major()) << p_Info.Minor());
    p_Instance.AddProperty(c_VersionString, version);
    p_Instance.AddProperty(c_CaptionString,
                           StringC::format(ascii("%s %s"), ArgListC(p_Instance.GetName()) << version));
}

JexResultT HWClass_UnixOperatingSystem::PopulateInstance(HWInstanceRef p_Instance) {
    AddUnixFacts(*p_Instance, *OSInfoC::Current(), machineName());
    return 0;
}

// The description is lowered first, so the keys in the table must be lower case. The first key
// found anywhere in it wins: "openSUSE Leap" contains "suse" and gives "Novell".
StringC HWClass_LinuxOperatingSystem::ManufacturerOf(const StringC& p_Description) {
    static const char* const c_makers[][2] = {{"fedora", "Fedora Community"},
                                              {"centos", "CentOS"},
                                              {"red hat", "Red Hat"},
                                              {"suse", "Novell"}};
    const StringC lower = p_Description.asLower();
    for (const auto& maker : c_makers) {
        if (lower.find(ascii(maker[0])) >= 0) return ascii(maker[1]);
    }
    return ascii("Unknown");
}

// "x86_64" and "ppc64le" qualify by the "64" in them; s390x and the alpha names need tests of
// their own, while plain s390 stays "32-bit".
StringC HWClass_LinuxOperatingSystem::ArchitectureOf(const StringC& p_Machine) {
    const bool wide = p_Machine.find(ascii("64")) >= 0 || p_Machine.equalCI(ascii("s390x")) ||
                      p_Machine.startsWith(ascii("alpha"));
    return ascii(wide ? "64-bit" : "32-bit");
}

// Multiplies before shifting, because a unit of 1 shifted first would become 0. 3 units of 4096
// bytes are 12288 bytes and give "12"; a remainder below 1024 bytes is dropped.
StringC HWClass_LinuxOperatingSystem::KiB(unsigned long long p_Value, unsigned long long p_Unit) {
    return StringC::format(ascii("%llu"), ArgListC(static_cast<ULongLongT>((p_Value * p_Unit) >> 10)));
}

JexResultT HWClass_LinuxOperatingSystem::PopulateInstance(HWInstanceRef p_Instance) {
    JexResultT result = HWClass_UnixOperatingSystem::PopulateInstance(p_Instance);
    const OSInfoC* info = OSInfoC::Current();
    const StringC description = info->getOSDescription();
    p_Instance->AddProperty(c_NameString, info->getOSDistributorId());
    p_Instance->AddProperty(c_VersionString, info->getOSRelease());
    p_Instance->AddProperty(c_CaptionString, description);
    p_Instance->AddProperty(ascii("Manufacturer"), ManufacturerOf(description));

    struct utsname names;
    // Zeroed so that the fields read below are empty strings, not stack contents, if uname fails;
    // its result is ignored.
    std::memset(&names, 0, sizeof names);
    (void)uname(&names);
    p_Instance->AddProperty(ascii("OSArchitecture"), ArchitectureOf(StringC(names.machine, StringC::CC_SYS8)));
    p_Instance->AddProperty(ascii("Kernel"), StringC(names.sysname, StringC::CC_SYS8));
    p_Instance->AddProperty(ascii("KernelRelease"), StringC(names.release, StringC::CC_SYS8));

    struct sysinfo sys;
    std::memset(&sys, 0, sizeof sys);
    if (sysinfo(&sys) != 0) {
        // A failure from the Unix part takes precedence over this one.
        return succeeded(result) ? toJexResult(c_errFailure) : result;
    }
    const unsigned long long unit = sys.mem_unit;
    p_Instance->AddProperty(ascii("TotalVisibleMemorySize"), KiB(sys.totalram, unit));
    p_Instance->AddProperty(ascii("FreePhysicalMemory"), KiB(sys.freeram, unit));
    p_Instance->AddProperty(ascii("TotalVirtualMemorySize"), KiB(sys.totalswap, unit));
    p_Instance->AddProperty(ascii("FreeVirtualMemory"), KiB(sys.freeswap, unit));
    IsoDateTimeC boot;
    // Boot time is now minus the seconds of uptime: 1700000000 less 86400 is 1699913600. If it
    // can't be set or formatted, only this property is left out and the result stays unchanged.
    if (boot.Set(std::time(nullptr) - static_cast<time_t>(sys.uptime))) {
        StringC text;
        if (succeeded(boot.toString(&text, false))) p_Instance->AddProperty(ascii("LastBootUpTime"), text);
    }
    return result;
}
