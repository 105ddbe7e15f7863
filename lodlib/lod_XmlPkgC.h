// lod_XmlPkgC: one Package record of a package cache map file
// ("dir2pkg.xml"): a package's name, its directory in the store and the
// install and policy data kept for it. Every value is text.
#pragma once

#include <utility>
#include <vector>

#include "common/xmlbind/XmlNodeI.h"

// Slot order: those of XmlNodeI (destructor, getTag, setAttr, addChild,
// addText, addEntityRef, saveTo).
class lod_XmlPkgC : public XmlNodeI {
public:
    // The nineteen attribute names in the order they are written.
    static const char* const c_AttrNames[19];
    static constexpr int c_nAttrs = 19;

    // setAttr(names[i], values[i]) for each i, then Precedence and
    // PolicyPriority become "-1" when empty. Null arrays with count 0 give
    // a record holding only those two defaults.
    lod_XmlPkgC(const StringC* names, const StringC* values, int count);
    ~lod_XmlPkgC() override;

    // "Package".
    StringC getTag() override;
    // A known name (exact case) sets its field; any other attribute is kept
    // as it came and written back after the known ones. 0.
    ErrorT setAttr(StringC name, StringC value) override;
    // Children, text and entity references are ignored (the child is
    // deleted, as it now belongs to the record). 0.
    ErrorT addChild(XmlNodeI* child) override;
    ErrorT addText(StringC text) override;
    ErrorT addEntityRef(StringC name) override;
    // The non-empty attributes in table order, then the kept unknown ones;
    // the stream's results are not looked at. 0.
    ErrorT saveTo(XmlOutputStreamI* stream) override;

    StringC getName() const { return m_sName; }
    StringC getDirectory() const { return m_sDirectory; }
    StringC getCatalogName() const { return m_sCatalogName; }
    StringC getInstallDate() const { return m_sInstallDate; }
    StringC getPolicyName() const { return m_sPolicyName; }
    StringC getPolicyGuid() const { return m_sPolicyGuid; }
    StringC getPolicyVersion() const { return m_sPolicyVersion; }
    StringC getPolicyType() const { return m_sPolicyType; }
    StringC getPackageObjectId() const { return m_sPackageObjectId; }
    StringC getInstallType() const { return m_sInstallType; }
    StringC getPostponedVersion() const { return m_sPostponedVersion; }
    StringC getPostponePeriodStart() const { return m_sPostponePeriodStart; }
    StringC getPostponePeriodEnd() const { return m_sPostponePeriodEnd; }
    StringC getExclusive() const { return m_sExclusive; }
    StringC getRemovable() const { return m_sRemovable; }
    StringC getPolicyInstalled() const { return m_sPolicyInstalled; }
    StringC getSecurityPatchName() const { return m_sSecurityPatchName; }
    StringC getPrecedence() const { return m_sPrecedence; }
    StringC getPolicyPriority() const { return m_sPolicyPriority; }

    ErrorT setName(StringC v) { m_sName = v; return 0; }
    ErrorT setDirectory(StringC v) { m_sDirectory = v; return 0; }
    ErrorT setCatalogName(StringC v) { m_sCatalogName = v; return 0; }
    ErrorT setInstallDate(StringC v) { m_sInstallDate = v; return 0; }
    ErrorT setPolicyName(StringC v) { m_sPolicyName = v; return 0; }
    ErrorT setPolicyGuid(StringC v) { m_sPolicyGuid = v; return 0; }
    ErrorT setPolicyVersion(StringC v) { m_sPolicyVersion = v; return 0; }
    ErrorT setPolicyType(StringC v) { m_sPolicyType = v; return 0; }
    ErrorT setPackageObjectId(StringC v) { m_sPackageObjectId = v; return 0; }
    ErrorT setInstallType(StringC v) { m_sInstallType = v; return 0; }
    ErrorT setPostponedVersion(StringC v) { m_sPostponedVersion = v; return 0; }
    ErrorT setPostponePeriodStart(StringC v) { m_sPostponePeriodStart = v; return 0; }
    ErrorT setPostponePeriodEnd(StringC v) { m_sPostponePeriodEnd = v; return 0; }
    ErrorT setExclusive(StringC v) { m_sExclusive = v; return 0; }
    ErrorT setRemovable(StringC v) { m_sRemovable = v; return 0; }
    ErrorT setPolicyInstalled(StringC v) { m_sPolicyInstalled = v; return 0; }
    ErrorT setSecurityPatchName(StringC v) { m_sSecurityPatchName = v; return 0; }
    ErrorT setPrecedence(StringC v) { m_sPrecedence = v; return 0; }
    ErrorT setPolicyPriority(StringC v) { m_sPolicyPriority = v; return 0; }

    // The attributes of no known name, in the order they were set.
    const std::vector<std::pair<StringC, StringC>>& getOtherAttrs() const { return m_OtherAttrs; }

    StringC m_sName;
    StringC m_sDirectory;
    StringC m_sCatalogName;
    StringC m_sInstallDate;
    StringC m_sPolicyName;
    StringC m_sPolicyGuid;
    StringC m_sPolicyVersion;
    StringC m_sPolicyType;
    StringC m_sPackageObjectId;
    StringC m_sInstallType;
    StringC m_sPostponedVersion;
    StringC m_sPostponePeriodStart;
    StringC m_sPostponePeriodEnd;
    StringC m_sExclusive;
    StringC m_sRemovable;
    StringC m_sPolicyInstalled;
    StringC m_sSecurityPatchName;
    StringC m_sPrecedence;
    StringC m_sPolicyPriority;
    std::vector<std::pair<StringC, StringC>> m_OtherAttrs;

private:
    // The field of attribute i of c_AttrNames.
    StringC& field(int i);
};
