#include "Packaging/pkglib/PackageListerC.h"

#include "Packaging/pkglib/BEAPackageC.h"
#include "Packaging/pkglib/DebPackageListerC.h"
#include "Packaging/pkglib/IAPackageC.h"
#include "Packaging/pkglib/RPMPackageListerC.h"

PackageListerC::PackageListerC(const StringC& type) : m_Type(type), m_Flags(0) {}

PackageListerC::~PackageListerC() {}

bool PackageListerC::nextPath(const char*&, size_t&) { return false; }

PackageListerC* PackageListerC::NewPackageLister(const StringC& type, unsigned int flags) {
    PackageListerC* lister = nullptr;
    if (type.equalCI(StringC("RPM", StringC::CC_ASCII))) {
        lister = new RPMPackageListerC(type);
    } else if (type.equalCI(StringC("DPKG", StringC::CC_ASCII))) {
        lister = new DebPackageListerC(type);
    } else if (type.equalCI(StringC("IA", StringC::CC_ASCII))) {
        lister = new IAPackageListerC(type);
    } else if (type.equalCI(StringC("BEA", StringC::CC_ASCII))) {
        lister = new BEAPackageListerC(type);
    }
    if (lister != nullptr) {
        lister->m_Flags = flags;
    }
    return lister;
}
