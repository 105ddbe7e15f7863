/*
 * Fills the BIOS, product and computer system classes from SMBIOS structures found by type number:
 * 0 for the BIOS, 1 for the system. The GetInventory methods only pass the shared reader on;
 * AddBios and AddProduct work on the reader they are given. Both return the reader's failure when
 * it is not valid, and 0 with nothing added when the structure is absent.
 */
#include "tracker/trklib/HWClass_LinuxSMBiosClasses.h"

#include "tracker/trklib/SMBiosInfoC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

JexResultT HWClass_LinuxBIOS::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                           const PropertyMap&) {
    return AddBios(p_Inventory, p_Class, SMBiosInfoC::Instance());
}

JexResultT HWClass_LinuxBIOS::AddBios(HWInstanceArray& p_Inventory, const StringC& p_Class,
                                      const SMBiosInfoC& p_Reader) {
    if (!p_Reader.isValid()) return p_Reader.Failure();
    const SMBiosDataT bios = p_Reader.findDMI(0);
    if (!bios) return 0;
    const StringC vendor = bios->getProperty(ascii("Vendor"));
    HWInstanceRef instance = new HWInstance(p_Class, vendor, StringC());
    const JexResultT result = PopulateInstance(instance);
    instance->AddProperty(ascii("Manufacturer"), vendor);
    instance->AddProperty(c_VersionString, bios->getProperty(ascii("Version")));
    // The type 0 structure has no serial number field, so the number is taken from the system
    // structure, type 1.
    instance->AddProperty(ascii("SerialNumber"), p_Reader.getDMIValue(1, ascii("Serial Number")));
    // "03/15/2019" becomes "20190315T000000". A date that cannot be converted comes back empty,
    // and the property is then left out instead of being added blank.
    const StringC released = ToIsoDateTime(bios->getProperty(ascii("Release Date")));
    if (!released.isEmpty()) instance->AddProperty(ascii("ReleaseDate"), released);
    p_Inventory.add(instance);
    return result;
}

JexResultT HWClass_LinuxComputerSystemProduct::GetInventory(HWInstanceArray& p_Inventory,
                                                            StringC p_Class, const PropertyMap&) {
    return AddProduct(p_Inventory, p_Class, SMBiosInfoC::Instance());
}

JexResultT HWClass_LinuxComputerSystemProduct::AddProduct(HWInstanceArray& p_Inventory,
                                                          const StringC& p_Class,
                                                          const SMBiosInfoC& p_Reader) {
    if (!p_Reader.isValid()) return p_Reader.Failure();
    const SMBiosDataT system = p_Reader.findDMI(1);
    if (!system) return 0;
    // The product name becomes the instance's name, and PopulateInstance then copies it into the
    // "Name" property.
    HWInstanceRef instance = new HWInstance(p_Class, system->getProperty(ascii("Product Name")), StringC());
    const JexResultT result = PopulateInstance(instance);
    instance->AddProperty(ascii("Vendor"), system->getProperty(ascii("Manufacturer")));
    instance->AddProperty(ascii("IdentifyingNumber"), system->getProperty(ascii("Serial Number")));
    instance->AddProperty(c_VersionString, system->getProperty(ascii("Version")));
    instance->AddProperty(ascii("UUID"), system->getProperty(ascii("UUID")));
    p_Inventory.add(instance);
    return result;
}

JexResultT HWClass_LinuxComputerSystem::PopulateInstance(HWInstanceRef p_Instance) {
    // The base class alone decides the result; an absent type 1 structure only leaves the two
    // properties below unset.
    const JexResultT result = HWClass_UnixComputerSystem::PopulateInstance(p_Instance);
    const SMBiosDataT system = SMBiosInfoC::Instance().findDMI(1);
    if (system) {
        p_Instance->AddProperty(ascii("Manufacturer"), system->getProperty(ascii("Manufacturer")));
        p_Instance->AddProperty(ascii("Model"), system->getProperty(ascii("Product Name")));
    }
    return result;
}
