// IARegistryParserC: reads an InstallAnywhere registry file: every product
// (with name and version) directly inside products becomes an "IA" record.
#pragma once

#include "Packaging/pkglib/PackageInfoCollectionC.h"
#include "common/containr/StackM.h"
#include "common/xmlparse/wrapper/XmlParserC.h"

class PackageInfoC;

// Names compare ignoring case. A product's "location" gives
// InstallLocation, its "last_modified" the install date (left 0 when it
// does not parse), the name of a vendor directly inside it Publisher, and
// its own text, trimmed, Summary.
class IARegistryParserC : public XmlParserC {
public:
    // Records go to collection, which owns them.
    explicit IARegistryParserC(PackageInfoCollectionC& collection);

    void StartElement(StringC name, StringC* names, StringC* values, int count) override;
    void EndElement(StringC name) override;
    void CharacterData(StringC text) override;

    StackM<StringC> m_ElementStack;
    PackageInfoCollectionC& m_PkgCollection;
    PackageInfoC* m_CurrentPackage;  // the open product's record, owned by the collection
    StringC m_ProductCData;

private:
    // The innermost open element's name, "" when none.
    StringC innermost();
};
