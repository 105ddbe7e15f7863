#include "common/hshlib/StringHashElementC.h"

#include "common/cmnlib/CmnString.h"

StringHashElementC::StringHashElementC(const char* text)
    : HashElementC(nullptr), m_sString(StrDup(text)) {}

StringHashElementC::~StringHashElementC() { delete[] m_sString; }
