#include "Packaging/pkglib/PackageInfoC.h"

#include "common/file/FileNameC.h"
#include "common/isolib/IsoDateTimeC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

const StringC PackageInfoC::c_sPublisher = ascii("Publisher");
const StringC PackageInfoC::c_sInstallDate = ascii("InstallDate");
const StringC PackageInfoC::c_sSummary = ascii("Summary");
const StringC PackageInfoC::c_sSize = ascii("Size");
const StringC PackageInfoC::c_sInstallLocation = ascii("InstallLocation");
const StringC PackageInfoC::c_sPatch = ascii("Patch");
const StringC PackageInfoC::c_sMD5 = ascii("MD5");

PackageInfoC::PackageInfoC(const StringC& type)
    : m_Type(type),
      m_Version(StringC(), StringC(), StringC()),
      m_InstallDate(0),
      m_OptionalInfo(0),
      m_PropertyIter(0) {}

PackageInfoC::~PackageInfoC() {}

ErrorT PackageInfoC::setFromPackagePath(const FileNameC&) { return -1; }

void PackageInfoC::clearInfo() {
    m_InstallDate = 0;
    m_OptionalInfo = 0;
    m_FileList.clear();
    clearProperties();
}

void PackageInfoC::setName(const StringC& name) {
    m_Name = name;
    clearInfo();
}

void PackageInfoC::setVersion(const PackageVersionC& version) {
    m_Version = version;
    clearInfo();
}

void PackageInfoC::setVersion(const StringC& version) {
    setVersion(PackageVersionC(version, PackageVersionC::EVR));
}

BooleanT PackageInfoC::getLocalISOInstallDate(IsoDateTimeC& date) const {
    if (m_InstallDate == 0) {
        return false;
    }
    date.Set(m_InstallDate);
    date.SetTimezone(IsoTimeC::Local, 0);
    return true;
}

void PackageInfoC::setProperty(StringC name, StringC value) {
    if (!m_Properties.put(name, value).found()) {
        m_PropertyOrder.add(name);
    }
}

void PackageInfoC::clearProperties() {
    m_Properties.clear();
    m_PropertyOrder.clear();
    m_PropertyIter = 0;
}

BooleanT PackageInfoC::isProperty(const StringC& name) const {
    return m_Properties.get(name).found();
}

StringC PackageInfoC::getProperty(const StringC& name) const {
    const auto found = m_Properties.get(name);
    return found.found() ? found.Value() : StringC();
}

void PackageInfoC::startPropertyEnum() { m_PropertyIter = 0; }

BooleanT PackageInfoC::nextPropertyEnum(StringC& name, StringC& value) {
    if (m_PropertyIter >= m_PropertyOrder.size()) {
        return false;
    }
    name = m_PropertyOrder[m_PropertyIter++];
    value = getProperty(name);
    return true;
}

void PackageInfoC::startFileList() { m_FileList.clear(); }

void PackageInfoC::addFileList(const StringC& path) { m_FileList.add(path); }
