// IARegistryPathCollectionC: where InstallAnywhere keeps its registry files
// (".com.zerog.registry.xml" in /var, in the running user's home, in the
// users' homes, and wherever the file scan meets one).
#pragma once

#include "Packaging/pkglib/PackageRegistryPathCollectionC.h"

// Location bits: 1 machine-wide (and files from the scan), 2 the running
// user's home, 4 the users' homes; the running user's home is added with 6.
class IARegistryPathCollectionC : public PackageRegistryPathCollectionC {
public:
    static constexpr unsigned long c_MachineWide = 1;
    static constexpr unsigned long c_RunningUser = 2;
    static constexpr unsigned long c_AllUsers = 4;
    static const char c_RegistryFileName[];  // ".com.zerog.registry.xml"

    // The process-wide collection, made on first use.
    static IARegistryPathCollectionC& Instance();

    // Takes a file whose last component is the registry file name (any
    // case), with bit 1.
    BooleanT registerFilePath(FileNameC& path) override;
    // Adds the registry files of the places the bits name, where they exist.
    void augmentPaths(unsigned long bits) override;
    // Adds dir's registry file with bits when it is readable.
    void addDirPath(StringC dir, unsigned long bits);
};
