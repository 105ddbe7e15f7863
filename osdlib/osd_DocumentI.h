// A software description ("SOFTPKG"): the package's values, and its
// implementations, dependencies, symbols, user domains and properties as
// children in file order.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

enum osd_DocPersistErrorT {
    OSD_DOC_PERSIST_SUCCESS = 0,
    OSD_DOC_PERSIST_DIR_NOT_EXIST = 1,
    OSD_DOC_PERSIST_NO_PERMISSION = 2
};

class osd_DocumentI : public osd_BaseI {
public:
    virtual BooleanT GetAbstract(const char*& p_sOut) const = 0;
    virtual BooleanT GetLicense(const char*& p_sOut) const = 0;
    virtual BooleanT GetTitle(const char*& p_sOut) const = 0;
    virtual BooleanT GetSplash(const char*& p_sOut) const = 0;
    virtual BooleanT GetName(const char*& p_sOut) const = 0;
    virtual BooleanT GetVersion(const char*& p_sOut) const = 0;
    virtual BooleanT GetType(const char*& p_sOut) const = 0;
    virtual BooleanT GetFormat(const char*& p_sOut) const = 0;
    virtual BooleanT GetHref(const char*& p_sOut) const = 0;
    virtual BooleanT IsSelfUpdate() const = 0;
    virtual BooleanT IsSelfPatch() const = 0;
    virtual BooleanT GetCatalogName(const char*& p_sOut) const = 0;
    // Writes the bytes the document was read from.
    virtual osd_DocPersistErrorT SaveToFile(const char* p_sPath) const = 0;
    // Takes ownership of the text (new[]).
    virtual void SetRawDocument(char* p_sText) = 0;
    virtual void SetCatalogName(const char* p_sName) = 0;
};
