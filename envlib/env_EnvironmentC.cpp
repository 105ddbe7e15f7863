/*
 * Stores variables in m_oContents and finds them through m_oIndex, which holds pointers to the
 * map's nodes, so an insertion or removal has to touch both. The non-const Get creates what is
 * missing, so code that must not add a variable asks Exists first. Values and options spread from
 * the current task context's environment back through Prev until it answers null.
 */
#include "envlib/env_EnvironmentC.h"

#include "common/cmnlib/assert.h"
#include "envlib/env_Conversions.h"
#include "envlib/env_Names.h"
#include "envlib/env_OptFunctionI.h"
#include "envlib/env_OptResetPersistent.h"
#include "envlib/stl_EnvParamRefMemoryManagerC.h"
#include "sxklib/SXContextC.h"

// Execution may go on after a failed check, so the users of this macro handle the null case
// themselves right after it.
#define ENV_ASSERT(cond, text) ((cond) ? 0 : assertFatal((text), "envmnt_s", __LINE__))

const env_ParamRefC env_EnvironmentC::m_oNULL;

env_EnvironmentC::env_EnvironmentC()
    : m_bFixedActive(1), m_PrevEnvP(nullptr), m_oContents(new stl_EnvParamRefMemoryManagerC()) {}

// The source is linked, not owned, and the propagations follow that link, so it has to outlive the
// copy.
env_EnvironmentC::env_EnvironmentC(const env_EnvironmentC& p_Source)
    : env_EnvironmentI(),
      m_bFixedActive(1),
      m_PrevEnvP(const_cast<env_EnvironmentC*>(&p_Source)),
      m_oContents(p_Source.m_oContents) {
    // The index must point at the nodes of this map, not at those of the source, so it is built
    // afresh.
    indexAll();
    env_OptResetPersistent reset;
    Apply(reset);
}

env_EnvironmentC::~env_EnvironmentC() {}

void env_EnvironmentC::indexAll() {
    m_oIndex.clear();
    for (stl_ListItemS* node = m_oContents.begin(); node != nullptr; node = node->pNext) {
        m_oIndex.add(node);
    }
}

env_ParamRefC& env_EnvironmentC::paramOf(const stl_ListItemS* p_Node) {
    void* item = p_Node->pItem;
    ENV_ASSERT(item != nullptr, "l_Iter->pItem != 0");
    // Going on (ASSERT_CONTINUE) reads the shared empty parameter instead.
    if (item == nullptr) return const_cast<env_ParamRefC&>(m_oNULL);
    return *static_cast<env_ParamRefC*>(item);
}

BooleanT env_EnvironmentC::Exists(const StringC& p_Name) const {
    return m_oIndex.find(p_Name) != nullptr;
}

// The bits in p_Opts count only at creation; a variable that exists keeps its own options.
SxlEnvParamI& env_EnvironmentC::Get(const env_EnvOptsC& p_Opts) {
    const StringC name = p_Opts.Name();
    if (const stl_ListItemS* node = m_oIndex.find(name)) return paramOf(node);
    StringC* key = new StringC(name);
    env_ParamRefC* param = new env_ParamRefC(p_Opts);
    m_oContents.insert(key, param);
    // The index stores nodes, so the new pair is looked up once in the map to obtain its node.
    m_oIndex.add(m_oContents.find(name));
    return *param;
}

const SxlEnvParamI& env_EnvironmentC::Get(const env_EnvOptsC& p_Opts) const {
    if (const stl_ListItemS* node = m_oIndex.find(p_Opts.Name())) return paramOf(node);
    return m_oNULL;
}

void env_EnvironmentC::Remove(const StringC& p_Name) {
    stl_ListItemS* node = m_oIndex.find(p_Name);
    if (node == nullptr) return;
    // The index drops the node while the map still holds it; after the erase the pointer must not
    // be used.
    m_oIndex.remove(node);
    // Names are unique ignoring case: the map removes this very pair.
    m_oContents.erase(node->pKey);
}

BooleanT env_EnvironmentC::lockedBy(const StringC& p_Marker) {
    // Without this test the Get below would create the marker variable merely by asking about it.
    if (!Exists(p_Marker)) return 0;
    const StringC value = Get(env_EnvOptsC(p_Marker, env_EnvOptsC::options_default)).Get();
    return env_FunStrToBoolC()(value, 0);
}

// Only this method consults the lock; Get followed by Set, and the propagations, write without
// asking. A variable that does not exist yet is set even when its marker is present.
BooleanT env_EnvironmentC::SetIfNotFixed(const StringC& p_Name, const StringC& p_Value) {
    if (m_bFixedActive && Exists(p_Name)) {
        if (lockedBy(p_Name + c_sFixedSuffix) || lockedBy(p_Name + c_sFxdSuffix)) return 0;
    }
    Get(env_EnvOptsC(p_Name, env_EnvOptsC::options_default)).Set(p_Value);
    return 1;
}

void env_EnvironmentC::Apply(env_OptFunctionI& p_Function) {
    for (stl_ListItemS* node = m_oContents.begin(); node != nullptr; node = node->pNext) {
        ENV_ASSERT(node->pItem != nullptr, "l_Iter->pItem != 0");
        if (node->pItem == nullptr) continue;
        // A false answer ends the whole walk, so the variables after this one are not visited.
        if (!p_Function.Do(*static_cast<const StringC*>(node->pKey),
                           *static_cast<env_ParamRefC*>(node->pItem))) {
            return;
        }
    }
}

void env_EnvironmentC::SetFixedActive(unsigned char p_Active) { m_bFixedActive = p_Active ? 1 : 0; }

env_EnvironmentI* env_EnvironmentC::Prev() { return m_PrevEnvP; }

size_t env_EnvironmentC::NumKeys() { return static_cast<size_t>(m_oContents.size()); }

void env_EnvironmentC::PropagateValue(const env_EnvOptsC& p_Opts, const StringC& p_Value) {
    Propagate(p_Opts, p_Value);
}

void env_EnvironmentC::PropagateOptions(const env_EnvOptsC& p_Opts, long p_Options) {
    Propagate(p_Opts, p_Options);
}

void env_EnvironmentC::Propagate(const env_EnvOptsC& p_Opts, const StringC& p_Value) {
    for (env_EnvironmentI* env = &SXContextC::Current().GetEnv(); env != nullptr; env = env->Prev()) {
        env->Get(p_Opts).Set(p_Value);
    }
}

void env_EnvironmentC::Propagate(const env_EnvOptsC& p_Opts, long p_Options) {
    const StringC name = p_Opts;
    for (env_EnvironmentI* env = &SXContextC::Current().GetEnv(); env != nullptr; env = env->Prev()) {
        // Get would create the variable here, so environments without it are passed over.
        if (env->Exists(name)) {
            env->Get(p_Opts).GetOpts().Set(static_cast<unsigned long>(p_Options), 1);
        }
    }
}

void env_EnvironmentC::Propagate(const env_EnvOptsC& p_Opts) {
    env_EnvironmentI& current = SXContextC::Current().GetEnv();
    SxlEnvParamI& source = current.Get(p_Opts);
    // The walk starts one environment back, so the source is not added to itself.
    for (env_EnvironmentI* env = current.Prev(); env != nullptr; env = env->Prev()) {
        SxlEnvParamI& target = env->Get(p_Opts);
        // The previous round left the cursor on the last value; each target needs the list from
        // its start.
        source.First();
        while (!source.IsLast()) {
            target.Add(source.Get(), 0);
            source.Next();
        }
        // IsLast is already true on the last value, so the loop stops before adding it. For a, b,
        // c the loop adds a and b, and this line adds c.
        target.Add(source.Get(), 0);
    }
}
