#include "common/osilib/OSInfoC.h"

#include <sys/utsname.h>

#if defined(__APPLE__)
#include "common/osilib/OsiMacOS.h"
#include "platform/macos/mac_PlatformI.h"
#endif

OSInfoC* OSInfoC::Current() {
    static OSInfoC* s_current = new OSInfoC();
    return s_current;
}

OSInfoC::OSInfoC(const OsiSourcesT& sources)
    : m_CIMOSType(CIM_OS_TYPE_LINUX),
      m_OSString("UNKNOWN", StringC::CC_ASCII),
      m_OSFileSystemList(nullptr),
      m_OSUserList(nullptr),
      m_ContainerId(-1) {
#if defined(__APPLE__)
    (void)sources;
    OsiMacDescribe(mac_RealPlatform(), *this);
#else
    struct utsname names;
    if (uname(&names) == 0) {
        m_OSString = StringC(names.sysname, StringC::CC_SYS8);
    }
    OsiDistributionT facts;
    OsiFindDistribution(sources, facts);
    m_OSDistributorId = facts.m_distributorId;
    m_OSDescription = facts.m_description;
    m_OSRelease = facts.m_release;
#endif
}

#if defined(__APPLE__)
BooleanT OSInfoC::getMacOSRelease(StringC& release) {
    return OsiMacRelease(mac_RealPlatform(), release) ? 1 : 0;
}
#endif

OSInfoC::~OSInfoC() {
    delete m_OSFileSystemList;
    delete m_OSUserList;
}

OSFileSystemCollectionC* OSInfoC::getOSFileSystemList(BooleanT refresh) {
    if (m_OSFileSystemList == nullptr) {
        m_OSFileSystemList = new OSFileSystemCollectionC();
    } else if (refresh) {
        (void)m_OSFileSystemList->populate();
    }
    return m_OSFileSystemList;
}

OSUserCollectionC* OSInfoC::getOSUserList(BooleanT refresh) {
    if (m_OSUserList == nullptr) {
        m_OSUserList = new OSUserCollectionC();
    } else if (refresh) {
        (void)m_OSUserList->populate();
    }
    return m_OSUserList;
}
