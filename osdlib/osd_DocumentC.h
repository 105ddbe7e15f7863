// The document node, built from a tree document's root or from a
// "SOFTPKG" element. Every value is copied out: the tree may go right after.
#pragma once

#include "osdlib/osd_DocumentI.h"
#include "osdlib/osd_NodeM.h"

class Document;

class osd_DocumentC : public osd_NodeM<osd_DocumentI, osd_DocumentC> {
public:
    // At least one of tree and element; without the element the tree's root.
    // p_nDepth: how deeply this description is nested in the outermost one.
    osd_DocumentC(Document* p_poDocument, Element* p_poElement, int p_nDepth = 0);
    ~osd_DocumentC() override;

    BooleanT GetAbstract(const char*& p_sOut) const override;
    BooleanT GetLicense(const char*& p_sOut) const override;
    BooleanT GetTitle(const char*& p_sOut) const override;
    BooleanT GetSplash(const char*& p_sOut) const override;
    BooleanT GetName(const char*& p_sOut) const override;
    BooleanT GetVersion(const char*& p_sOut) const override;
    BooleanT GetType(const char*& p_sOut) const override;
    BooleanT GetFormat(const char*& p_sOut) const override;
    BooleanT GetHref(const char*& p_sOut) const override;
    BooleanT IsSelfUpdate() const override;
    BooleanT IsSelfPatch() const override { return m_bSelfPatch; }
    BooleanT GetCatalogName(const char*& p_sOut) const override;
    // A new file beside the target, synced and renamed over it: a failure
    // (also a document without raw text) leaves the old file whole and
    // answers OSD_DOC_PERSIST_NO_PERMISSION.
    osd_DocPersistErrorT SaveToFile(const char* p_sPath) const override;
    void SetRawDocument(char* p_sText) override;
    void SetCatalogName(const char* p_sName) override;

    // The raw text; null for a document not read from a file.
    const char* GetRawDocument() const { return m_sRawDocument; }

    static unsigned long ClassId() { return m_nClassId; }
    static unsigned long m_nClassId;

private:
    friend class osd_NodeM<osd_DocumentI, osd_DocumentC>;
    friend class osd_DocumentValuesT;

    void ReadAttributes();

    Document* m_poDocument;
    Element* m_poElement;
    char* m_sAbstract;
    char* m_sLicense;
    char* m_sTitle;
    char* m_sSplash;
    char* m_sName;
    char* m_sVersion;
    char* m_sType;
    char* m_sFormat;
    char* m_sHref;
    osd_BaseC* m_poBase;
    char* m_sRawDocument;
    char* m_sCatalogName;
    BooleanT m_bSelfUpdate;
    BooleanT m_bSelfPatch;
};
