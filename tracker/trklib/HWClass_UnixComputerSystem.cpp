/*
 * Builds one instance that describes the computer itself, taking its name, domain and user from
 * the agent's preferences. GetInventory has PopulateInstance fill in those texts, and Fixup then
 * derives the processor counts and the memory size from instances already in the array. The
 * processor and memory providers must therefore have run on the same array before this one.
 */
#include "tracker/trklib/HWClass_UnixComputerSystem.h"

#include "common/string/api/ArgListC.h"
#include "envlib/EnvPreferencesC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

StringC preference(const char* name) {
    EnvPreferencesC prefs;
    return prefs.GetValue(ascii(name), true);
}

}  // namespace

StringC HWClass_UnixComputerSystem::UserText(const StringC& p_UserDomain, const StringC& p_UserName) {
    if (p_UserDomain.isEmpty()) return p_UserName;
    return StringC(StringC(p_UserDomain, ascii("\\")), p_UserName);
}

JexResultT HWClass_UnixComputerSystem::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                                    const PropertyMap&) {
    HWInstanceRef instance = new HWInstance(p_Class, preference("MachineName"), StringC());
    JexResultT result = PopulateInstance(instance);
    // Fixup has to see the array before the new instance joins it. A failed PopulateInstance skips
    // the totals, yet the instance is still inserted at index 0 and the failure is returned.
    if (succeeded(result)) result = Fixup(instance, p_Inventory);
    p_Inventory.add(0, instance);
    return result;
}

JexResultT HWClass_UnixComputerSystem::PopulateInstance(HWInstanceRef p_Instance) {
    const JexResultT result = HWClass_Unix::PopulateInstance(p_Instance);
    const StringC domain = preference("ComputerDomain");
    if (!domain.isEmpty()) p_Instance->AddProperty(ascii("Domain"), domain);
    // Unlike Domain, UserName is added even when both preferences are empty.
    p_Instance->AddProperty(ascii("UserName"),
                            UserText(preference("UserDomain"), preference("UserName")));
    return result;
}

JexResultT HWClass_UnixComputerSystem::Fixup(HWInstanceRef p_Instance,
                                             const HWInstanceArray& p_Inventory) {
    long long processors = 0;
    long long logical = 0;
    StringC capacity;
    for (size_t i = 0; i < p_Inventory.size(); ++i) {
        const HWInstance* other = p_Inventory[i].obj();
        const StringC cls = other->GetClass();
        if (cls == c_ProcessorString) {
            ++processors;
            const StringC count = other->GetProperty(c_NumLogicalCPUString);
            // A processor instance without a logical count stands for one logical processor. Two
            // processors, one reporting "8" and one reporting nothing, give 2 processors and 8 + 1
            // = 9 logical ones.
            logical += count.isEmpty() ? 1 : count.asLongLong();
        } else if (cls == c_PhysicalMemoryString) {
            capacity = other->GetProperty(ascii("Capacity"));
        }
    }
    p_Instance->AddProperty(c_NumCPUString, StringC::format(ascii("%lld"), ArgListC(processors)));
    p_Instance->AddProperty(c_NumLogicalCPUString, StringC::format(ascii("%lld"), ArgListC(logical)));
    p_Instance->AddProperty(ascii("TotalPhysicalMemory"), capacity);
    return 0;
}
