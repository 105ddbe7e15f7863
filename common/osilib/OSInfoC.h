// OSInfoC: the process-wide description of the operating system: its name,
// the CIM operating-system type, the distribution's identifier,
// description and release, the mounted file systems and the users.
#pragma once

#include "common/cmnlib/OSVersionInfoC.h"
#include "common/osilib/OSFileSystemCollectionC.h"
#include "common/osilib/OSUserCollectionC.h"
#include "common/osilib/OsiDistribution.h"
#include "common/string/api/StringC.h"

// Filled on the thread that first asks; not locked.
class OSInfoC : public OSVersionInfoC {
public:
    enum { CIM_OS_TYPE_MACOS = 2, CIM_OS_TYPE_LINUX = 36 };

    // Made on the first call and never destroyed.
    static OSInfoC* Current();

    // The facts of this system, looked for where sources say (on macOS
    // from the system: sources are not used).
    explicit OSInfoC(const OsiSourcesT& sources = OsiSourcesT());
    ~OSInfoC();
    OSInfoC(const OSInfoC&) = delete;
    OSInfoC& operator=(const OSInfoC&) = delete;

    int getCIMOSType() const { return m_CIMOSType; }
    StringC getOSString() const { return m_OSString; }
    StringC getOSDistributorId() const { return m_OSDistributorId; }
    StringC getOSRelease() const { return m_OSRelease; }
    StringC getOSDescription() const { return m_OSDescription; }
#if defined(__APPLE__)
    // The release through Gestalt; false, release unchanged, when it has none.
    static BooleanT getMacOSRelease(StringC& release);
#endif
    int getContainerId() const { return m_ContainerId; }
    StringC getContainerName() const { return m_ContainerName; }

    // Made (reading the mount table) on the first call; later calls give
    // the same list, read again in place when refresh is set. The object
    // keeps it.
    OSFileSystemCollectionC* getOSFileSystemList(BooleanT refresh);
    // The same for the users, a list that stays empty on this platform.
    OSUserCollectionC* getOSUserList(BooleanT refresh);

    int m_CIMOSType;
    StringC m_OSString;  // uname's system name; "UNKNOWN" when uname fails
    StringC m_OSDistributorId;
    StringC m_OSRelease;
    StringC m_OSDescription;
    OSFileSystemCollectionC* m_OSFileSystemList;  // owned; null until asked for
    OSUserCollectionC* m_OSUserList;              // owned; null until asked for
    int m_ContainerId;
    StringC m_ContainerName;
};
