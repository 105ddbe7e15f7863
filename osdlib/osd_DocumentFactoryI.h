// Makes software-description documents. Every document handed out belongs
// to the caller until it goes back through DestroyDocument of any reader.
#pragma once

class ngi_InteractionManagerI;
class osd_DocumentI;

enum osd_DocumentErrorT {
    OSD_ERROR_SUCCESS = 0,
    // The file could not be read to its end.
    OSD_ERROR_DOCUMENT_BAD_FORMAT = 1,
    // No such file, or not a regular file.
    OSD_ERROR_FILE_NOT_FOUND = 2
};

class osd_DocumentFactoryI {
public:
    virtual ~osd_DocumentFactoryI() {}
    // Not supported: null, the status untouched.
    virtual osd_DocumentI* CreateDocumentFromURL(const char* p_sUrl, ngi_InteractionManagerI* p_poUI) = 0;
    // Null when the file gives no document (see GetError). p_poUI may be null.
    virtual osd_DocumentI* CreateDocumentFromFile(const char* p_sPath, ngi_InteractionManagerI* p_poUI) = 0;
    // Resets the status; deletes the document with its whole tree (null: nothing).
    virtual void DestroyDocument(osd_DocumentI* p_poDocument) = 0;
    // The status of the last read or destroy, its text never null.
    virtual osd_DocumentErrorT GetError(const char*& p_sText) const = 0;
};
