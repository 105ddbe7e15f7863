/*
 * Gives rule objects their first reference through AddRef; loading leaves them unchanged.
 */
#include "lkilib/LkiServerRuleC.h"

const char LkiServerRuleC::c_ClassName[] = "LkiServerRuleC";

LkiServerRuleC::LkiServerRuleC() : m_RefCount(0), m_Environment() { AddRef(); }

ErrorT LkiServerRuleC::LoadFromRegistry(StringC /*p_Key*/) { return 0; }
