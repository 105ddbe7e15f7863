#include "Packaging/pkglib/IARegistryParserC.h"

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageRegistryFile.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "common/error/api/ErrBufI.h"
#include "common/isolib/IsoDateTimeC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

bool is(const StringC& name, const char* text) { return PackageRegistryFile::Is(name, text); }

StringC attribute(const char* name, StringC* names, StringC* values, int count) {
    return PackageRegistryFile::Attribute(name, names, values, count);
}

}  // namespace

IARegistryParserC::IARegistryParserC(PackageInfoCollectionC& collection)
    : XmlParserC(StringC()), m_PkgCollection(collection), m_CurrentPackage(nullptr) {}

StringC IARegistryParserC::innermost() {
    return m_ElementStack.size() == 0 ? StringC() : m_ElementStack.top(0);
}

void IARegistryParserC::StartElement(StringC name, StringC* names, StringC* values, int count) {
    const StringC open = innermost();
    if (is(open, "products") && is(name, "product")) {
        const StringC product = attribute("name", names, values, count);
        const StringC version = attribute("version", names, values, count);
        if (!product.isEmpty() && !version.isEmpty()) {
            PackageInfoC* package = PackageInfoC::NewPackage(ascii("IA"));
            package->setName(product);
            package->setVersion(version);
            const StringC location = attribute("location", names, values, count);
            if (!location.isEmpty()) package->setProperty(PackageInfoC::c_sInstallLocation, location);
            const StringC modified = attribute("last_modified", names, values, count);
            if (!modified.isEmpty()) {
                // A date that does not parse leaves the install date unknown
                // (0) and no error behind.
                ErrBufI* errors = getErrBuf(2);
                const ErrSequenceT mark = errors->checkpoint();
                IsoDateTimeC date;
                time_t seconds = 0;
                if (succeeded(date.fromString(modified, true)) && date.Get(&seconds)) {
                    package->setInstallDate(static_cast<long>(seconds));
                } else {
                    errors->rollback(mark);
                }
            }
            m_PkgCollection.add(package);
            m_CurrentPackage = package;
        }
    } else if (is(open, "product") && is(name, "vendor") && m_CurrentPackage != nullptr) {
        const StringC vendor = attribute("name", names, values, count);
        if (!vendor.isEmpty()) m_CurrentPackage->setProperty(PackageInfoC::c_sPublisher, vendor);
    }
    m_ElementStack.push(name);
}

void IARegistryParserC::EndElement(StringC name) {
    if (m_ElementStack.size() > 0) (void)m_ElementStack.pop();
    if (!is(name, "product")) return;
    if (m_CurrentPackage != nullptr) {
        const StringC summary = PackageUtilC::StripWhite(m_ProductCData);
        if (!summary.isEmpty()) m_CurrentPackage->setProperty(PackageInfoC::c_sSummary, summary);
    }
    m_CurrentPackage = nullptr;
    m_ProductCData = StringC();
}

void IARegistryParserC::CharacterData(StringC text) {
    if (is(innermost(), "product")) m_ProductCData = m_ProductCData + text;
}
