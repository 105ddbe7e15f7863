#include "ngilib/ngi_ImageC.h"

#include "ngilib/ngi_Memory.h"

namespace {

// Frees the old copy after copying, so the new text may come from it.
void replace(char*& p_sField, const char* p_sText) {
    char* copy = p_sText != nullptr ? ngi_CopyText(p_sText) : nullptr;
    ngi_free(p_sField);
    p_sField = copy;
}

}  // namespace

ngi_ImageC::ngi_ImageC(const char* p_sFilename, const char* p_sHyperlink)
    : m_sFilename(nullptr), m_sHyperlink(nullptr) {
    SetFilename(p_sFilename);
    SetHyperlink(p_sHyperlink);
}

ngi_ImageC::ngi_ImageC(const ngi_ImageC& p_oOther) : ngi_ImageC(p_oOther.m_sFilename, p_oOther.m_sHyperlink) {}

ngi_ImageC& ngi_ImageC::operator=(const ngi_ImageC& p_oOther) {
    if (this != &p_oOther) {
        SetFilename(p_oOther.m_sFilename);
        SetHyperlink(p_oOther.m_sHyperlink);
    }
    return *this;
}

ngi_ImageC::~ngi_ImageC() {
    ngi_free(m_sFilename);
    ngi_free(m_sHyperlink);
}

void ngi_ImageC::SetFilename(const char* p_sFilename) { replace(m_sFilename, p_sFilename); }

void ngi_ImageC::SetHyperlink(const char* p_sHyperlink) { replace(m_sHyperlink, p_sHyperlink); }
