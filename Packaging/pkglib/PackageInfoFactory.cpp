// The record class of each package database type.
#include "Packaging/pkglib/BEAPackageC.h"
#include "Packaging/pkglib/DebPackageInfoC.h"
#include "Packaging/pkglib/IAPackageC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/RPMPackageInfoC.h"

namespace {

template <class RecordT>
PackageInfoC* makeRecord(const StringC& type) {
    return new RecordT(type);
}

}  // namespace

PackageInfoC::MakerT PackageInfoC::MakerFor(const StringC& type) {
    // Made once: a lookup in the package database makes a record each time.
    static const StringC s_rpm("RPM", StringC::CC_ASCII);
    static const StringC s_dpkg("DPKG", StringC::CC_ASCII);
    static const StringC s_ia("IA", StringC::CC_ASCII);
    static const StringC s_bea("BEA", StringC::CC_ASCII);
    if (type.equalCI(s_rpm)) {
        return &makeRecord<RPMPackageInfoC>;
    }
    if (type.equalCI(s_dpkg)) {
        return &makeRecord<DebPackageInfoC>;
    }
    if (type.equalCI(s_ia)) {
        return &makeRecord<IAPackageInfoC>;
    }
    if (type.equalCI(s_bea)) {
        return &makeRecord<BEAPackageInfoC>;
    }
    return nullptr;
}

PackageInfoC* PackageInfoC::NewPackage(const StringC& type) {
    const MakerT make = MakerFor(type);
    return make != nullptr ? make(type) : nullptr;
}
