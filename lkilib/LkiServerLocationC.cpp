/*
 * Gives a server location its name and loads it from a registry key; queries, reference counting
 * and attribute access come from the shared template base.
 */
#include "lkilib/LkiServerLocationC.h"

#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"

const char LkiServerLocationC::c_ClassName[] = "LkiServerLocationC";

LkiServerLocationC::LkiServerLocationC() : m_RefCount(0), m_Name(), m_Environment() { AddRef(); }

JexResultT LkiServerLocationC::GetName(JexStringT* p_Name) {
    if (p_Name == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    *p_Name = JexStringTC(m_Name, JexStringTC::OUT_PARAM).value();
    return 0;
}

JexResultT LkiServerLocationC::SetName(JexStringT p_Name) {
    m_Name = p_Name != nullptr ? StringC(p_Name, StringC::CC_SYS8) : StringC();
    return 0;
}

void LkiServerLocationC::LoadFromRegistry(StringC p_Key) {
    lki_Attributes::LoadKey(m_Environment, p_Key);
    // For 'HKLM\Sites\Main' the last backslash is at index 10, so the name is 'Main'; a path
    // without one is kept whole.
    const ssize_t slash = p_Key.rfind('\\');
    m_Name = slash < 0 ? p_Key : p_Key.substr(static_cast<size_t>(slash) + 1);
}
