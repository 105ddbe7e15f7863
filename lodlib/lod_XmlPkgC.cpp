#include "lodlib/lod_XmlPkgC.h"

#include <cstring>

#include "common/xmlbind/XmlOutputStreamI.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

const StringC& minusOne() {
    static const StringC s_Text = ascii("-1");
    return s_Text;
}

// The attribute names as texts, made once.
const StringC* attrNames() {
    static const StringC* s_Names = [] {
        StringC* names = new StringC[lod_XmlPkgC::c_nAttrs];
        for (int i = 0; i < lod_XmlPkgC::c_nAttrs; ++i) names[i] = ascii(lod_XmlPkgC::c_AttrNames[i]);
        return names;
    }();
    return s_Names;
}

}  // namespace

const char* const lod_XmlPkgC::c_AttrNames[19] = {
    "Name",          "Directory",        "CatalogName",       "InstallDate",       "PolicyName",
    "PolicyGuid",    "PolicyVersion",    "PolicyType",        "PackageObjectId",   "InstallType",
    "PostponedVersion", "PostponePeriodStart", "PostponePeriodEnd", "Exclusive",   "Removable",
    "PolicyInstalled", "SecurityPatchName", "Precedence",      "PolicyPriority"};

lod_XmlPkgC::lod_XmlPkgC(const StringC* names, const StringC* values, int count) {
    for (int i = 0; names != nullptr && values != nullptr && i < count; ++i) {
        (void)setAttr(names[i], values[i]);
    }
    if (m_sPrecedence.isEmpty()) m_sPrecedence = minusOne();
    if (m_sPolicyPriority.isEmpty()) m_sPolicyPriority = minusOne();
}

lod_XmlPkgC::~lod_XmlPkgC() {}

StringC& lod_XmlPkgC::field(int i) {
    StringC* const fields[c_nAttrs] = {
        &m_sName,           &m_sDirectory,          &m_sCatalogName,       &m_sInstallDate,
        &m_sPolicyName,     &m_sPolicyGuid,         &m_sPolicyVersion,     &m_sPolicyType,
        &m_sPackageObjectId, &m_sInstallType,       &m_sPostponedVersion,  &m_sPostponePeriodStart,
        &m_sPostponePeriodEnd, &m_sExclusive,       &m_sRemovable,         &m_sPolicyInstalled,
        &m_sSecurityPatchName, &m_sPrecedence,      &m_sPolicyPriority};
    return *fields[i];
}

StringC lod_XmlPkgC::getTag() {
    static const StringC s_Tag = ascii("Package");
    return s_Tag;
}

ErrorT lod_XmlPkgC::setAttr(StringC name, StringC value) {
    const StringC* names = attrNames();
    for (int i = 0; i < c_nAttrs; ++i) {
        if (name == names[i]) {
            field(i) = value;
            return 0;
        }
    }
    for (auto& other : m_OtherAttrs) {
        if (other.first == name) {
            other.second = value;
            return 0;
        }
    }
    m_OtherAttrs.emplace_back(name, value);
    return 0;
}

ErrorT lod_XmlPkgC::addChild(XmlNodeI* child) {
    delete child;
    return 0;
}

ErrorT lod_XmlPkgC::addText(StringC) { return 0; }

ErrorT lod_XmlPkgC::addEntityRef(StringC) { return 0; }

ErrorT lod_XmlPkgC::saveTo(XmlOutputStreamI* stream) {
    const StringC* names = attrNames();
    for (int i = 0; i < c_nAttrs; ++i) {
        if (!field(i).isEmpty()) (void)stream->saveAttr(names[i], field(i));
    }
    for (const auto& other : m_OtherAttrs) {
        if (!other.second.isEmpty()) (void)stream->saveAttr(other.first, other.second);
    }
    return 0;
}
