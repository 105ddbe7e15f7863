/*
 * Reads a description file into a document node and keeps the outcome for the caller to ask about.
 * A load runs in a fixed order: read the bytes, parse them from memory, note the parser's
 * complaint, build the node, release the parser's memory, and hand the bytes to the node. The
 * error code and its text describe the file access; complaints of the parser are kept apart in
 * their own text. The parser's class setup is shared by the whole process and done by the first
 * reader constructed.
 */
#include "osdlib/osd_DocumentFactoryC.h"

#include <cstring>
#include <streambuf>
#include <istream>
#include <string>

#include "common/error/api/Error.h"
#include "common/string/api/Sys8C.h"
#include "ngilib/ngi_InteractionManagerI.h"
#include "ngilib/ngi_StringManagerI.h"
#include "osdlib/osd_DocumentC.h"
#include "osdlib/osd_FileBytes.h"
#include "osdlib/osd_NodeSupport.h"
#include "xmllib/Document.h"
#include "xmllib/ParseException.h"
#include "xmllib/Parser.h"
#include "xmllib/xml_MemoryAllocatorC.h"

BooleanT osd_DocumentFactoryC::s_bXMLInitialised = 0;

namespace {

const ErrorT c_codeFileMissing = 0xE0760002u;
const char c_recFileMissing[] = "\001\001i\001The file \"%1$s\" does not exist";

// The parser reads the file's bytes straight from memory.
class MemoryBufferT : public std::streambuf {
public:
    // The read area is the caller's array itself, with no copy, so the bytes must outlive the
    // stream built on this buffer.
    MemoryBufferT(char* p_sBytes, size_t p_nSize) { setg(p_sBytes, p_sBytes, p_sBytes + p_nSize); }
};

// Prefers the wording of the interaction's string manager and falls back to the error library when
// there is no interaction or no manager.
std::string missingFileText(const char* p_sPath, ngi_InteractionManagerI* p_poUI) {
    if (p_poUI != nullptr) {
        ngi_StringManagerI* strings = p_poUI->ObtainStringManager();
        if (strings != nullptr) {
            const ngi_OutputStringC text =
                strings->FormOutputString(nullptr, c_codeFileMissing, c_recFileMissing, p_sPath);
            // Copied into a string of its own before the manager is given back.
            const std::string out = text.GetText() != nullptr ? text.GetText() : "";
            p_poUI->ReleaseStringManager();
            return out;
        }
    }
    ErrSevT severity = ERR_SEV_INFO;
    const Sys8C text(ErrorString(severity, c_codeFileMissing, c_recFileMissing, ArgListC(p_sPath)));
    return text.value() != nullptr ? text.value() : "";
}

}  // namespace

osd_DocumentFactoryC::osd_DocumentFactoryC() : m_eErrorCode(OSD_ERROR_SUCCESS), m_sErrorStr(nullptr) {
    osd_SetText(m_sErrorStr, "");
    if (!s_bXMLInitialised) {
        Document::initClass();
        Parser::initClass();
        s_bXMLInitialised = 1;
        xml_RecordAllocations(1);
    }
}

osd_DocumentFactoryC::osd_DocumentFactoryC(const osd_DocumentFactoryC& p_Other)
    : osd_DocumentFactoryI(p_Other), m_eErrorCode(p_Other.m_eErrorCode), m_sErrorStr(nullptr) {
    osd_SetText(m_sErrorStr, p_Other.m_sErrorStr);
}

osd_DocumentFactoryC& osd_DocumentFactoryC::operator=(const osd_DocumentFactoryC& p_Other) {
    // Without this test, self-assignment would hand osd_SetText the same text as source and
    // target.
    if (this != &p_Other) {
        m_eErrorCode = p_Other.m_eErrorCode;
        osd_SetText(m_sErrorStr, p_Other.m_sErrorStr);
    }
    return *this;
}

osd_DocumentFactoryC::~osd_DocumentFactoryC() { osd_FreeText(m_sErrorStr); }

osd_DocumentI* osd_DocumentFactoryC::CreateDocumentFromURL(const char*, ngi_InteractionManagerI*) { return nullptr; }

// Null does not imply an error code: a file that was read but has no root element gives null with
// OSD_ERROR_SUCCESS. Callers must test the pointer first and can then ask GetParserText.
osd_DocumentI* osd_DocumentFactoryC::CreateDocumentFromFile(const char* p_sPath, ngi_InteractionManagerI* p_poUI) {
    ResetErrorStatus();
    m_sParserText.clear();
    osd_FileBytesT file = osd_ReadFileBytes(p_sPath);
    if (file.m_eStatus == osd_FileBytesT::NOT_FOUND) {
        SetError(OSD_ERROR_FILE_NOT_FOUND, missingFileText(p_sPath != nullptr ? p_sPath : "", p_poUI).c_str());
        return nullptr;
    }
    if (file.m_eStatus == osd_FileBytesT::READ_ERROR) {
        const std::string text = std::string(p_sPath) + ": " + std::strerror(file.m_nErrno);
        SetError(OSD_ERROR_DOCUMENT_BAD_FORMAT, text.c_str());
        return nullptr;
    }
    osd_DocumentC* document = nullptr;
    {
        MemoryBufferT buffer(file.m_sBytes, file.m_nSize);
        std::istream in(&buffer);
        // Not deleted by name: the tree goes with the recorded allocations released below.
        Document* tree = new Document();
        tree->load(in, p_poUI);
        // Parser errors do not refuse the document by themselves. With errors counted and an
        // element as root, the caller gets both a node and this text.
        if (tree->parser != nullptr && tree->parser->errors > 0 && Parser::ee != nullptr) {
            m_sParserText = "line " + std::to_string(Parser::ee->line) + ", column " +
                            std::to_string(Parser::ee->column) + ": " +
                            (Parser::ee->s != nullptr ? Parser::ee->s : "");
        }
        // A comment or text alone is no root element: no document.
        Element* root = tree->getRoot();
        if (root != nullptr && root->getType() == Element::ELT_ELEMENT) {
            document = new osd_DocumentC(tree, nullptr);
        }
    }
    // Must come after the node has copied its values and the stream block has closed. From here on
    // the node's tree and element pointers must not be followed.
    xml_DeleteAllMemory();
    if (document != nullptr) {
        // The bytes change owner exactly once: to the node if there is one, otherwise they are
        // freed here.
        document->SetRawDocument(file.m_sBytes);
    } else {
        delete[] file.m_sBytes;
    }
    return document;
}

void osd_DocumentFactoryC::DestroyDocument(osd_DocumentI* p_poDocument) {
    ResetErrorStatus();
    delete p_poDocument;
}

osd_DocumentErrorT osd_DocumentFactoryC::GetError(const char*& p_sText) const {
    // The text belongs to the reader and is replaced by its next load, destroy or reset, so copy
    // it to keep it.
    p_sText = m_sErrorStr != nullptr ? m_sErrorStr : "";
    return m_eErrorCode;
}

void osd_DocumentFactoryC::ResetErrorStatus() { SetError(OSD_ERROR_SUCCESS, ""); }

void osd_DocumentFactoryC::ReadRawDocumentIntoMemory(osd_DocumentI* p_poDocument, const char* p_sPath) {
    if (p_poDocument == nullptr) {
        return;
    }
    const osd_FileBytesT file = osd_ReadFileBytes(p_sPath);
    if (file.m_eStatus == osd_FileBytesT::OK) {
        p_poDocument->SetRawDocument(file.m_sBytes);
    }
}

void osd_DocumentFactoryC::SetError(osd_DocumentErrorT p_eCode, const char* p_sText) {
    m_eErrorCode = p_eCode;
    osd_SetText(m_sErrorStr, p_sText);
}
