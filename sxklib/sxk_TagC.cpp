/*
 * Holds a name and a value as heap copies of its own, so callers may reuse or free the texts they
 * passed.
 */
#include "sxklib/sxk_TagC.h"

#include "common/cmnlib/CmnString.h"

sxk_TagC::sxk_TagC(const char* p_sName, const char* p_sValue)
    : m_sName(StrDup(p_sName)), m_sValue(StrDup(p_sValue)) {}

sxk_TagC::~sxk_TagC() {
    delete[] m_sName;
    delete[] m_sValue;
}

void sxk_TagC::SetName(const char* p_sName) {
    // Copied before the old text is freed, so the tag's own GetName() result may be passed in.
    char* copy = StrDup(p_sName);
    delete[] m_sName;
    m_sName = copy;
}

void sxk_TagC::SetValue(const char* p_sValue) {
    char* copy = StrDup(p_sValue);
    delete[] m_sValue;
    m_sValue = copy;
}

const char* sxk_TagC::GetName() const { return m_sName; }

const char* sxk_TagC::GetValue() const { return m_sValue; }
