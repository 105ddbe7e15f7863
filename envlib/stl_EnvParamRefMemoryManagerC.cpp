/*
 * Lets a container own env_ParamRefC items through deep copies; copying a handle that holds a list
 * moves the source's cursor, so Allocate can alter its argument.
 */
#include "envlib/stl_EnvParamRefMemoryManagerC.h"

#include "envlib/env_ParamRefC.h"

void* stl_EnvParamRefMemoryManagerC::Allocate(void* p_Object) {
    if (p_Object == nullptr) return nullptr;
    return new env_ParamRefC(*static_cast<env_ParamRefC*>(p_Object));
}

void stl_EnvParamRefMemoryManagerC::Deallocate(void* p_Object) {
    delete static_cast<env_ParamRefC*>(p_Object);
}

stl_ObjectMemoryManagerI* stl_EnvParamRefMemoryManagerC::Clone() {
    return new stl_EnvParamRefMemoryManagerC();
}
