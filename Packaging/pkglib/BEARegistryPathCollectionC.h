// BEARegistryPathCollectionC: where BEA products keep their registry files:
// "registry.xml" in each home named by a "bea/beahomelist" file (under the
// administrator's home, /usr/local, the running user's home and the users'
// homes), and wherever the file scan meets one.
#pragma once

#include "Packaging/pkglib/PackageRegistryPathCollectionC.h"

// Location bits as for InstallAnywhere: 1 machine-wide (and files from the
// scan), 2 the running user's home, 4 the users' homes; the running user's
// home is added with 6.
class BEARegistryPathCollectionC : public PackageRegistryPathCollectionC {
public:
    static constexpr unsigned long c_MachineWide = 1;
    static constexpr unsigned long c_RunningUser = 2;
    static constexpr unsigned long c_AllUsers = 4;
    static const char c_RegistryFileName[];  // "registry.xml"
    static const char c_HomeListName[];      // "bea/beahomelist"

    // The process-wide collection, made on first use.
    static BEARegistryPathCollectionC& Instance();

    // Takes a file whose last component is "registry.xml" (any case), with
    // bit 1.
    BooleanT registerFilePath(FileNameC& path) override;
    void augmentPaths(unsigned long bits) override;
    // Adds, with bits, the readable registry file of every home that dir's
    // home list names (';'-separated, trimmed, empty entries dropped).
    void addDirPath(StringC dir, unsigned long bits);
};
