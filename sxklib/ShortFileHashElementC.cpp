#include "sxklib/ShortFileHashElementC.h"

#include "common/cmnlib/CmnString.h"

ShortFileHashElementC::ShortFileHashElementC(const char* p_sLongPath, const char* p_sShortPath)
    : StringHashElementC(p_sLongPath), m_ShortPath_p(StrDup(p_sShortPath)) {}

ShortFileHashElementC::~ShortFileHashElementC() { delete[] m_ShortPath_p; }
