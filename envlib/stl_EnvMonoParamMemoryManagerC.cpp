/*
 * Lets a container own env_MonoParamC items: Allocate copies one, Deallocate deletes it, and Clone
 * returns a fresh manager, as there is no state to carry over.
 */
#include "envlib/stl_EnvMonoParamMemoryManagerC.h"

#include "envlib/env_MonoParamC.h"

void* stl_EnvMonoParamMemoryManagerC::Allocate(void* p_Object) {
    if (p_Object == nullptr) return nullptr;
    return new env_MonoParamC(*static_cast<env_MonoParamC*>(p_Object));
}

void stl_EnvMonoParamMemoryManagerC::Deallocate(void* p_Object) {
    delete static_cast<env_MonoParamC*>(p_Object);
}

stl_ObjectMemoryManagerI* stl_EnvMonoParamMemoryManagerC::Clone() {
    return new stl_EnvMonoParamMemoryManagerC();
}
