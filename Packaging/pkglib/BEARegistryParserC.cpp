/*
 * Turns the element events of a registry file into package records. StartElement remembers the
 * enclosing product's name and whether the current release counts as installed, and these decide
 * whether a release or component yields a record through addPackage. EndElement clears them, so
 * nothing carries over into the next product. Events must come in document order, because each
 * test rests on state left by earlier elements.
 */
#include "Packaging/pkglib/BEARegistryParserC.h"

#include <initializer_list>

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageRegistryFile.h"

const char BEARegistryParserC::c_Publisher[] = "Oracle Corporation";

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

bool is(const StringC& name, const char* text) { return PackageRegistryFile::Is(name, text); }

StringC attribute(const char* name, StringC* names, StringC* values, int count) {
    return PackageRegistryFile::Attribute(name, names, values, count);
}

}  // namespace

BEARegistryParserC::BEARegistryParserC(PackageInfoCollectionC& collection)
    : XmlParserC(StringC()),
      m_PkgCollection(collection),
      m_CurrentReleaseInstalled(false),
      m_BEAProductInformation(false) {}

void BEARegistryParserC::addPackage(const StringC& name, const StringC& version,
                                    const StringC& folder) {
    PackageInfoC* package = PackageInfoC::NewPackage(ascii("BEA"));
    package->setName(name);
    package->setVersion(version);
    // Without a folder the property stays unset instead of being set to an empty string.
    if (!folder.isEmpty()) package->setProperty(PackageInfoC::c_sInstallLocation, folder);
    package->setProperty(PackageInfoC::c_sPublisher, ascii(c_Publisher));
    m_PkgCollection.add(package);
}

void BEARegistryParserC::StartElement(StringC name, StringC* names, StringC* values, int count) {
    if (is(name, "bea-product-information")) {
        m_BEAProductInformation = true;
        return;
    }
    // EndElement leaves this flag set, so one opening element admits the rest of the document.
    if (!m_BEAProductInformation) return;
    if (is(name, "product")) {
        const StringC product = attribute("name", names, values, count);
        if (!product.isEmpty()) m_CurrentProductName = product;
    } else if (is(name, "release") && !m_CurrentProductName.isEmpty()) {
        // Only "uninstalled" excludes a release; any other Status, or none, counts as installed.
        if (attribute("Status", names, values, count).equalCI(ascii("uninstalled"))) {
            m_CurrentReleaseInstalled = false;
            return;
        }
        // Set before the level is checked, so a release without a level gets no record itself but
        // its components still do.
        m_CurrentReleaseInstalled = true;
        StringC version = attribute("level", names, values, count);
        if (version.isEmpty()) return;
        // Level 10.3 with service pack 6 and patch 0 becomes 10.3.6.0. A missing part is dropped
        // with its dot, so patch 2 alone gives 10.3.2.
        for (const char* part : {"ServicePackLevel", "PatchLevel"}) {
            const StringC level = attribute(part, names, values, count);
            if (!level.isEmpty()) version = version + '.' + level;
        }
        addPackage(m_CurrentProductName, version, attribute("InstallDir", names, values, count));
    } else if (is(name, "component") && m_CurrentReleaseInstalled) {
        const StringC component = attribute("name", names, values, count);
        const StringC version = attribute("version", names, values, count);
        if (!component.isEmpty() && !version.isEmpty()) {
            addPackage(component, version, attribute("InstallDir", names, values, count));
        }
    }
}

void BEARegistryParserC::EndElement(StringC name) {
    if (is(name, "product")) {
        m_CurrentProductName = StringC();
        m_CurrentReleaseInstalled = false;
    } else if (is(name, "release")) {
        m_CurrentReleaseInstalled = false;
    }
}
