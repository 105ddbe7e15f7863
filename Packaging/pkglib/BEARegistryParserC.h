// BEARegistryParserC: reads a BEA home's registry.xml: each installed
// release of a named product, and each named and versioned component of
// such a release, becomes a "BEA" record published by Oracle Corporation.
#pragma once

#include "Packaging/pkglib/PackageInfoCollectionC.h"
#include "common/xmlparse/wrapper/XmlParserC.h"

// Names compare ignoring case; nothing counts before the
// bea-product-information element. A release's version is its level, then
// "." and the service pack level and "." and the patch level where given.
class BEARegistryParserC : public XmlParserC {
public:
    static const char c_Publisher[];  // "Oracle Corporation"

    // Records go to collection, which owns them.
    explicit BEARegistryParserC(PackageInfoCollectionC& collection);

    void StartElement(StringC name, StringC* names, StringC* values, int count) override;
    void EndElement(StringC name) override;

    PackageInfoCollectionC& m_PkgCollection;
    StringC m_CurrentProductName;
    BooleanT m_CurrentReleaseInstalled;
    BooleanT m_BEAProductInformation;

private:
    // A record with name, version, the install folder when given, and the
    // publisher, added to the collection.
    void addPackage(const StringC& name, const StringC& version, const StringC& folder);
};
