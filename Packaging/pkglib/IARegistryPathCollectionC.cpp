#include "Packaging/pkglib/IARegistryPathCollectionC.h"

#include <cstdlib>

#include "Packaging/pkglib/PackageRegistryFile.h"
#include "common/file/FileNameC.h"
#include "common/osilib/OSInfoC.h"

const char IARegistryPathCollectionC::c_RegistryFileName[] = ".com.zerog.registry.xml";

IARegistryPathCollectionC& IARegistryPathCollectionC::Instance() {
    static IARegistryPathCollectionC* s_collection = new IARegistryPathCollectionC;
    return *s_collection;
}

BooleanT IARegistryPathCollectionC::registerFilePath(FileNameC& path) {
    if (!PackageRegistryFile::BaseNameIs(path, c_RegistryFileName)) return false;
    addFilePath(path, c_MachineWide);
    return true;
}

void IARegistryPathCollectionC::addDirPath(StringC dir, unsigned long bits) {
    const StringC path = PackageRegistryFile::Join(dir, c_RegistryFileName);
    if (PackageRegistryFile::IsReadable(path)) {
        FileNameC file(path);
        addFilePath(file, bits);
    }
}

void IARegistryPathCollectionC::augmentPaths(unsigned long bits) {
    if ((bits & c_AllUsers) != 0) {
        OSUserCollectionC* users = OSInfoC::Current()->getOSUserList(false);
        for (size_t i = 0; users != nullptr && i < users->size(); ++i) {
            addDirPath((*users)[i]->getHomeDir(), c_AllUsers);
        }
    }
    if ((bits & c_MachineWide) != 0) {
        addDirPath(PackageRegistryFile::SystemFolder("/var"), c_MachineWide);
    }
    const char* home = getenv("HOME");
    if ((bits & c_RunningUser) != 0 && home != nullptr && *home != '\0') {
        addDirPath(StringC(home, StringC::CC_UTF8), c_RunningUser | c_AllUsers);
    }
}
