// LkiServerRuleC: the named rule texts of the server manager. On Unix it
// is never filled: the upload engine reads the rules key itself.
#pragma once

#include "common/atclib/JexAttributeCollectionI.h"
#include "common/containr/AtomicM.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"
#include "envlib/env_EnvironmentC.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiAttributeObjectT.h"

// Born with one reference; behaves as a server location without a name.
// The manager embeds one, which it never releases.
class LkiServerRuleC : public LkiAttributeObjectT<JexAttributeCollectionI, LkiServerRuleC> {
public:
    static const char c_ClassName[];
    static constexpr const JEXGUID& c_Iid = IID_JexLKIServerRule;

    LkiServerRuleC();
    LkiServerRuleC(const LkiServerRuleC&) = delete;
    LkiServerRuleC& operator=(const LkiServerRuleC&) = delete;

    // Reads nothing; 0.
    ErrorT LoadFromRegistry(StringC p_Key);

    AtomicM<unsigned long> m_RefCount;
    env_EnvironmentC m_Environment;
};
