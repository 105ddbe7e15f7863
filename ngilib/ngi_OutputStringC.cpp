#include "ngilib/ngi_OutputStringC.h"

#include "ngilib/ngi_Memory.h"

ngi_OutputStringC::ngi_OutputStringC(const char* p_sText, sxk_StringTruncatorI* p_poTruncator)
    : m_sText(ngi_CopyText(p_sText)), m_poTruncator(p_poTruncator) {}

ngi_OutputStringC::ngi_OutputStringC(const ngi_OutputStringC& p_oSource)
    : ngi_OutputStringI(), m_sText(nullptr), m_poTruncator(nullptr) {
    Copy(&p_oSource);
}

ngi_OutputStringC::ngi_OutputStringC(const ngi_OutputStringI* p_poSource)
    : m_sText(nullptr), m_poTruncator(nullptr) {
    Copy(p_poSource);
}

ngi_OutputStringC::~ngi_OutputStringC() { ngi_free(m_sText); }

void ngi_OutputStringC::Copy(const ngi_OutputStringI* p_poSource) {
    if (p_poSource == nullptr || p_poSource == this) {
        return;
    }
    SetText(p_poSource->GetText());
    SetTruncator(p_poSource->GetTruncator());
}

ngi_OutputStringC::operator BooleanT() const { return m_sText != nullptr && m_sText[0] != '\0'; }

void ngi_OutputStringC::SetText(const char* p_sText) {
    if (p_sText != nullptr && p_sText == m_sText) {
        return;
    }
    // Copy first: p_sText may point into the buffer being replaced.
    char* copy = ngi_CopyText(p_sText);
    ngi_free(m_sText);
    m_sText = copy;
}

ngi_OutputStringC& ngi_OutputStringC::operator=(const ngi_OutputStringC& p_oSource) {
    Copy(&p_oSource);
    return *this;
}

ngi_OutputStringC& ngi_OutputStringC::operator=(const char* p_sText) {
    SetText(p_sText);
    m_poTruncator = nullptr;
    return *this;
}
