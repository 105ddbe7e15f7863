#include "lodlib/lod_CachedPackageC.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/isolib/IsoDateTimeC.h"
#include "common/string/api/Sys8C.h"
#include "osdlib/osd_DocumentFactoryC.h"

namespace {

char* errorText(const std::string& text) { return strdup(text.c_str()); }

}  // namespace

StringC lod_CachedPackageC::GetInstallDateTime() const {
    if (!m_InstallDateTime.isEmpty() || m_PackageFile.isEmpty()) return m_InstallDateTime;
    struct stat st;
    if (stat(Sys8C(m_PackageFile), &st) != 0 || st.st_mtime <= 0) return StringC();
    IsoDateTimeC date;
    date.Set(st.st_mtime);
    date.SetTimezone(IsoTimeC::Local, 0);
    StringC text;
    return succeeded(date.toString(&text, false)) ? text : StringC();
}

osd_DocumentI* lod_CachedPackageC::CreateDocument(char*& error, ngi_InteractionManagerI* ui) const {
    error = nullptr;
    if (m_DescriptionFile.isEmpty()) {
        error = errorText("The package has no software description.");
        return nullptr;
    }
    osd_DocumentFactoryC factory;
    osd_DocumentI* document = factory.CreateDocumentFromFile(Sys8C(m_DescriptionFile), ui);
    if (document == nullptr) {
        error = errorText("The software description could not be read.");
    }
    return document;
}

void lod_CachedPackageC::DestroyDocument(osd_DocumentI* document) const {
    if (document == nullptr) return;
    osd_DocumentFactoryC factory;
    factory.DestroyDocument(document);
}
