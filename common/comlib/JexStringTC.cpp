#include "common/comlib/JexStringTC.h"

#include "common/cmnlib/CmnString.h"
#include "common/string/api/Sys8C.h"

JexStringTC::JexStringTC(const StringC& s, ParamT p) : m_Value(nullptr), m_Param(p) {
    Sys8C bytes(s);
    m_Value = StrDup(bytes.value());
}

JexStringTC::JexStringTC(const JexStringTC& other, ParamT p)
    : m_Value(CopyJexStringT(other.m_Value)), m_Param(p) {}

JexStringTC::~JexStringTC() {
    if (m_Param == IN_PARAM) {
        FreeJexStringT(m_Value);
    }
}

JexStringT JexStringTC::CopyJexStringT(JexStringT s) { return StrDup(s); }

void JexStringTC::FreeJexStringT(JexStringT s) { delete[] s; }
