// One entry of the short path-name cache: the long path (the key) and its
// short form.
#pragma once

#include "common/hshlib/StringHashElementC.h"

class ShortFileHashElementC : public StringHashElementC {
public:
    // Both texts are copied.
    ShortFileHashElementC(const char* p_sLongPath, const char* p_sShortPath);
    ~ShortFileHashElementC() override;
    const char* ShortPath() const { return m_ShortPath_p != nullptr ? m_ShortPath_p : ""; }

private:
    char* m_ShortPath_p;
};
