/*
 * Reads and writes preferences by name, choosing between two stores. GlobalName decides the store:
 * names with the prefix go through StoredName to the attribute container shared with the context,
 * the others to the environment of whichever task context is current at the call. The same
 * collection can therefore show different variables after a push or pop, while its global
 * attributes stay the same.
 */
#include "sxllib/SxlContextPreferencesC.h"

#include <strings.h>

#include "common/atclib/AttributeContainerI.h"
#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "common/trclib/DevTrace.h"
#include "common/trclib/TraceC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "sxllib/SxlDbgInitialize.h"

namespace {

const char c_className[] = "SxlContextC::PreferencesC";
// Must equal the length of "Global.": GlobalName uses it both to compare and to skip the prefix.
const size_t c_nPrefixLength = 7;

// A null text becomes an empty StringC, so Add with a null value stores an empty text.
StringC textOf(const char* p_sText) {
    return p_sText != nullptr ? StringC(p_sText, StringC::CC_SYS8) : StringC();
}

env_EnvironmentI& environment() { return SXContextC::Current().GetEnv(); }

// The reference belongs to the current environment, so it is used at once and not kept across
// calls.
SxlEnvParamI& variable(const char* p_sName) {
    return environment().Get(env_EnvOptsC(textOf(p_sName), env_EnvOptsC::options_default));
}

JexResultT badArgument() { return toJexResult(c_errBadArgument); }

}  // namespace

const StringC SxlContextC::PreferencesC::s_GlobalPrefix("Global.", StringC::CC_ASCII);

SxlContextC::PreferencesC::PreferencesC(AttributeContainerI* p_pGlobal)
    : m_RefCount(0), m_pGlobal(p_pGlobal) {
    m_pGlobal->AddRef();
}

SxlContextC::PreferencesC::~PreferencesC() {
    CMN_ASSERT(m_RefCount == 0);
    m_pGlobal->Release();
}

JexResultT SxlContextC::PreferencesC::QueryInterface(const JEXGUID& p_Iid, void** p_ppOut) {
    const ComInterfaceT table[] = {{&IID_IUnknown, this}, {&IID_JexAttributeCollectionI, this}};
    return ComQueryInterface(c_className, p_Iid, p_ppOut, table, 2);
}

JexLongT SxlContextC::PreferencesC::AddRef() {
    return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT);
}

JexLongT SxlContextC::PreferencesC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) {
        delete this;
    }
    return count;
}

const char* SxlContextC::PreferencesC::GlobalName(JexStringT p_Name) {
    // "GLOBAL.Color" gives "Color", "Globals" gives null, and "Global." gives an empty text, which
    // is not null; callers therefore test the first character too. The result points into p_Name
    // and is valid as long as that is.
    return strncasecmp(p_Name, "Global.", c_nPrefixLength) == 0 ? p_Name + c_nPrefixLength : nullptr;
}

StringC SxlContextC::PreferencesC::StoredName(const char* p_Name) const {
    const StringC name = textOf(p_Name);
    long count = 0;
    m_pGlobal->GetNumAttributes(&count);
    // Walks the names by index and stops at the first match. With "Color" stored, "COLOR" comes
    // back as "Color", so reads and writes reach the existing attribute; without this a second
    // spelling could become a second attribute.
    for (long i = 0; i < count; ++i) {
        StringC stored;
        if (m_pGlobal->GetAttributeName(i, &stored) == 0 && stored.equalCI(name)) {
            return stored;
        }
    }
    return name;
}

JexResultT SxlContextC::PreferencesC::get_Item(JexStringT p_Name, JexStringT* p_Value) {
    if (p_Value == nullptr) {
        CMN_ASSERT_MSG(false, "p_Value != 0");
        return badArgument();
    }
    *p_Value = nullptr;
    if (p_Name == nullptr) {
        return badArgument();
    }
    StringC value;
    if (const char* global = GlobalName(p_Name)) {
        // For "Global." alone nothing is looked up and the value stays empty, but the call still
        // answers 0.
        if (*global != '\0') {
            m_pGlobal->GetAttribute(StoredName(global), &value);
        }
    } else {
        value = variable(p_Name).Get();
    }
    *p_Value = JexStringTC(value, JexStringTC::OUT_PARAM).value();
    return 0;
}

JexResultT SxlContextC::PreferencesC::get__NewEnum(IUnknown** p_Out) {
    if (p_Out == nullptr) {
        return badArgument();
    }
    *p_Out = nullptr;
    return toJexResult(c_errUnsupported);
}

JexResultT SxlContextC::PreferencesC::get_Count(JexLongT* p_Count) {
    if (p_Count == nullptr) {
        return badArgument();
    }
    long attributes = 0;
    // Counts every global attribute, and adds the variables of the environment current at this
    // moment.
    m_pGlobal->GetNumAttributes(&attributes);
    *p_Count = static_cast<JexLongT>(attributes) + static_cast<JexLongT>(environment().NumKeys());
    return 0;
}

JexResultT SxlContextC::PreferencesC::Add(JexStringT p_Name, JexStringT p_Value) {
    if (p_Name == nullptr) {
        return badArgument();
    }
    if (const char* global = GlobalName(p_Name)) {
        if (*global == '\0') {
            return badArgument();  // a global name must name an attribute
        }
        // If "Color" exists, adding "global.COLOR" changes that attribute and keeps its spelling.
        m_pGlobal->SetAttribute(StoredName(global), textOf(p_Value));
    } else {
        variable(p_Name).Set(textOf(p_Value));
    }
    return 0;
}

JexResultT SxlContextC::PreferencesC::AttributeExists(JexStringT p_Name, JexBooleanT* p_Exists) {
    if (p_Exists == nullptr) {
        CMN_ASSERT_MSG(false, "p_Exists != 0");
        return badArgument();
    }
    *p_Exists = false;
    if (p_Name == nullptr) {
        return badArgument();
    }
    BooleanT exists = 0;
    if (const char* global = GlobalName(p_Name)) {
        // "Global." alone leaves the answer at false, in contrast to Add, which rejects it.
        if (*global != '\0') {
            m_pGlobal->ExistsAttribute(StoredName(global), &exists);
        }
    } else {
        // Asks the environment directly, because variable() would create the very name being
        // tested.
        exists = environment().Exists(textOf(p_Name));
    }
    *p_Exists = exists != 0;
    // The pointer is null until SxlDbgInitialize has run, so it is tested before the flag.
    if (sxlTrcObjP != nullptr && sxlTrcObjP->TrcTest('X', 4)) {
        TrcOut("SxlContextC::PreferencesC::AttributeExists(%s) => %d\n", p_Name, static_cast<int>(*p_Exists));
    }
    return 0;
}
