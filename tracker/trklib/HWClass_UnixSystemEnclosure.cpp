/*
 * Describes the machine's case as one inventory instance, starting from a fixed chassis type and
 * refining it with SMBIOS data where there is some. For a Linux object, GetInventory reaches the
 * SMBIOS reader through the virtual PopulateInstance.
 */
#include "tracker/trklib/HWClass_UnixSystemEnclosure.h"

#include "common/error/api/ResultCodes.h"
#include "common/string/api/ArgListC.h"
#include "tracker/trklib/SMBiosInfoC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

JexResultT HWClass_UnixSystemEnclosure::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                                     const PropertyMap&) {
    HWInstanceRef instance = new HWInstance(p_Class, ascii("sysenc"), StringC());
    const JexResultT result = PopulateInstance(instance);
    p_Inventory.add(instance);
    return result;
}

JexResultT HWClass_UnixSystemEnclosure::PopulateInstance(HWInstanceRef p_Instance) {
    const JexResultT result = HWClass_Unix::PopulateInstance(p_Instance);
    p_Instance->AddProperty(ascii("ChassisTypes"), ascii("2"));
    return result;
}

JexResultT HWClass_UnixSystemEnclosure::PopulateSMBios(HWInstanceRef p_Instance) {
    return PopulateSMBios(p_Instance, SMBiosInfoC::Instance());
}

JexResultT HWClass_UnixSystemEnclosure::PopulateSMBios(HWInstanceRef p_Instance,
                                                       const SMBiosInfoC& p_Reader) {
    // The class name in this call is essential: a plain virtual call would reach the Linux
    // override, which calls PopulateSMBios again, and the two would recurse without end.
    const JexResultT result = HWClass_UnixSystemEnclosure::PopulateInstance(p_Instance);
    const SMBiosDataT chassis = p_Reader.findDMI(3);
    // Without a chassis structure the instance keeps type "2", and that is not a failure.
    if (!chassis) return result;
    p_Instance->AddProperty(ascii("Manufacturer"), chassis->getProperty(ascii("Manufacturer")));
    p_Instance->AddProperty(ascii("SerialNumber"), chassis->getProperty(ascii("Serial Number")));
    const StringC type = chassis->getProperty(ascii("Type"));
    p_Instance->AddProperty(ascii("Type"), type);
    // Stored under the same name as the default "2" of PopulateInstance, so this line must stay
    // after that call.
    p_Instance->AddProperty(ascii("ChassisTypes"),
                            StringC::format(ascii("%d"), ArgListC(SMBiosInfoC::ChassisNameToID(type))));
    return result;
}

JexResultT HWClass_LinuxSystemEnclosure::PopulateInstance(HWInstanceRef p_Instance) {
    const JexResultT result = PopulateSMBios(p_Instance);
    const SMBiosInfoC& reader = SMBiosInfoC::Instance();
    // Checked after filling, so the instance already has its Unix facts when the reader's failure
    // is returned.
    return reader.isValid() ? result : reader.Failure();
}
