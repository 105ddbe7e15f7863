// The record class of each package database type.
#include "Packaging/pkglib/BEAPackageC.h"
#include "Packaging/pkglib/DebPackageInfoC.h"
#include "Packaging/pkglib/IAPackageC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/RPMPackageInfoC.h"

PackageInfoC* PackageInfoC::NewPackage(const StringC& type) {
    if (type.equalCI(StringC("RPM", StringC::CC_ASCII))) {
        return new RPMPackageInfoC(type);
    }
    if (type.equalCI(StringC("DPKG", StringC::CC_ASCII))) {
        return new DebPackageInfoC(type);
    }
    if (type.equalCI(StringC("IA", StringC::CC_ASCII))) {
        return new IAPackageInfoC(type);
    }
    if (type.equalCI(StringC("BEA", StringC::CC_ASCII))) {
        return new BEAPackageInfoC(type);
    }
    return nullptr;
}
