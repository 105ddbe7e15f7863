// The reader of ".osd" files. The file is read once, from one descriptor;
// the validating parser reads those bytes from memory, the document is
// built from its tree and keeps the same bytes as its raw text, and then
// every recorded allocation of the parser goes in one step. So only one
// load may run at a time in a process, and nothing else may hold recorded
// parser objects across a load.
#pragma once

#include <string>

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_DocumentFactoryI.h"

class osd_DocumentFactoryC : public osd_DocumentFactoryI {
public:
    // The first reader of the process makes the parser's class tables and
    // then switches allocation recording on, so the tables survive every
    // release.
    osd_DocumentFactoryC();
    osd_DocumentFactoryC(const osd_DocumentFactoryC& p_Other);
    osd_DocumentFactoryC& operator=(const osd_DocumentFactoryC& p_Other);
    ~osd_DocumentFactoryC() override;

    osd_DocumentI* CreateDocumentFromURL(const char* p_sUrl, ngi_InteractionManagerI* p_poUI) override;
    osd_DocumentI* CreateDocumentFromFile(const char* p_sPath, ngi_InteractionManagerI* p_poUI) override;
    void DestroyDocument(osd_DocumentI* p_poDocument) override;
    osd_DocumentErrorT GetError(const char*& p_sText) const override;

    void ResetErrorStatus();
    // The parser's last complaint about the file of the last
    // CreateDocumentFromFile ("line L, column C: text"), "" when it had none.
    const char* GetParserText() const { return m_sParserText.c_str(); }
    // Gives the document the file's bytes as its raw text; nothing when the
    // file cannot be read whole.
    void ReadRawDocumentIntoMemory(osd_DocumentI* p_poDocument, const char* p_sPath);

    static BooleanT s_bXMLInitialised;

private:
    void SetError(osd_DocumentErrorT p_eCode, const char* p_sText);

    osd_DocumentErrorT m_eErrorCode;
    char* m_sErrorStr;
    std::string m_sParserText;
};
