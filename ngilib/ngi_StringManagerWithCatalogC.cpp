#include "ngilib/ngi_StringManagerWithCatalogC.h"

#include "common/error/api/ErrModuleCat.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "ngilib/ngi_Memory.h"

ngi_StringManagerWithCatalogC::ngi_StringManagerWithCatalogC(const char* p_sCatalogFile)
    : m_sCatalogFilename(nullptr), m_poCatalog(nullptr) {
    SetCatalog(p_sCatalogFile);
}

ngi_StringManagerWithCatalogC::~ngi_StringManagerWithCatalogC() { ngi_free(m_sCatalogFilename); }

void ngi_StringManagerWithCatalogC::SetCatalog(const char* p_sCatalogFile) {
    ngi_free(m_sCatalogFilename);
    m_sCatalogFilename = nullptr;
    if (p_sCatalogFile == nullptr) {
        return;
    }
    m_sCatalogFilename = ngi_CopyText(p_sCatalogFile);
    OpenCatalog();
}

void ngi_StringManagerWithCatalogC::OpenCatalog() {
    if (m_poCatalog != nullptr || m_sCatalogFilename == nullptr) {
        return;
    }
    if (succeeded(ErrSetModuleCat(m_sCatalogFilename))) {
        m_poCatalog = ErrGetCat();
    }
}
