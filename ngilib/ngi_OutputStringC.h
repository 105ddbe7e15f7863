// An output string: an owned copy of a display text (ngi_alloc) and a
// truncator that a display may use to shorten it (not owned).
#pragma once

#include "ngilib/ngi_OutputStringI.h"

class ngi_OutputStringC : public ngi_OutputStringI {
public:
    // A copy of p_sText (an empty text for null) and the truncator.
    ngi_OutputStringC(const char* p_sText = nullptr, sxk_StringTruncatorI* p_poTruncator = nullptr);
    ngi_OutputStringC(const ngi_OutputStringC& p_oSource);
    // A null source leaves the text null.
    ngi_OutputStringC(const ngi_OutputStringI* p_poSource);

    void Copy(const ngi_OutputStringI* p_poSource) override;
    operator BooleanT() const override;
    const char* GetText() const override { return m_sText; }
    // The held buffer itself changes nothing; null gives an empty text.
    void SetText(const char* p_sText) override;
    sxk_StringTruncatorI* GetTruncator() const override { return m_poTruncator; }
    void SetTruncator(sxk_StringTruncatorI* p_poTruncator) override { m_poTruncator = p_poTruncator; }

    virtual ~ngi_OutputStringC();

    ngi_OutputStringC& operator=(const ngi_OutputStringC& p_oSource);
    // Sets the text (unless it is the held buffer) and clears the truncator.
    ngi_OutputStringC& operator=(const char* p_sText);

private:
    char* m_sText;
    sxk_StringTruncatorI* m_poTruncator;
};
