// LkiServerLocationC: one server location, a reference-counted component
// object with a name and attributes held in its own environment.
#pragma once

#include "common/containr/AtomicM.h"
#include "common/string/api/StringC.h"
#include "envlib/env_EnvironmentC.h"
#include "lkilib/JexLKIServerLocationI.h"
#include "lkilib/LkiAttributeObjectT.h"

// Born with one reference (its creator's); deletes itself at its last
// Release. Attribute names compare as the environment compares them
// (ignoring case).
class LkiServerLocationC
    : public LkiAttributeObjectT<JexLKIServerLocationI, LkiServerLocationC> {
public:
    static const char c_ClassName[];
    static constexpr const JEXGUID& c_Iid = IID_JexLKIServerLocation;

    LkiServerLocationC();
    LkiServerLocationC(const LkiServerLocationC&) = delete;
    LkiServerLocationC& operator=(const LkiServerLocationC&) = delete;

    JexResultT GetName(JexStringT* p_Name) override;
    JexResultT SetName(JexStringT p_Name) override;

    // Every value of the full key path (hive, '\', subkey) but the lock
    // markers becomes an attribute; the name becomes the text after the
    // last backslash. A key that cannot be read leaves no attributes.
    void LoadFromRegistry(StringC p_Key);

    AtomicM<unsigned long> m_RefCount;
    StringC m_Name;
    env_EnvironmentC m_Environment;
};
