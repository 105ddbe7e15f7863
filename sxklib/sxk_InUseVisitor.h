// Tells whether any file of a tree is in use; the walk ends at the first one.
#pragma once

#include "sxklib/sxk_FileIterVisitorC.h"

class sxk_InUseVisitor : public sxk_FileIterVisitorC {
public:
    sxk_InUseVisitor() : m_bInUse(false) {}
    ~sxk_InUseVisitor() override;

    // False (ending the walk) once a file in use was seen.
    BooleanT File(const char* p_sFile) override;
    BooleanT Dir(const char* p_sDir) override;
    virtual BooleanT AnyInUse();

private:
    BooleanT m_bInUse;
};
