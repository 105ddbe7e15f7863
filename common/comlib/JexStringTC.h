// JexStringTC: a heap copy of a text handed across a component interface.
#pragma once

#include "common/comlib/JexTypes.h"
#include "common/string/api/StringC.h"

// IN_PARAM: the copy belongs to this object and dies with it. OUT_PARAM: the
// copy goes to a receiver, who frees it with FreeJexStringT.
class JexStringTC {
public:
    enum ParamT { IN_PARAM = 0, OUT_PARAM = 1 };

    // A copy of s in the system 8-bit encoding.
    JexStringTC(const StringC& s, ParamT p);
    // A copy of other's text.
    JexStringTC(const JexStringTC& other, ParamT p);
    ~JexStringTC();

    JexStringT value() const { return m_Value; }
    operator char*() const { return m_Value; }

    // An array copy of s; null for null.
    static JexStringT CopyJexStringT(JexStringT s);
    // Frees an array copy; null is allowed.
    static void FreeJexStringT(JexStringT s);

    JexStringT m_Value;
    ParamT m_Param;

private:
    JexStringTC& operator=(const JexStringTC&) = delete;
};
