/*
 * Creates an object through the derived factory's CreateObject and hands out the interface asked
 * for.
 */
#include "lkilib/LkiFactoryBaseC.h"

#include "common/error/api/ResultCodes.h"

JexResultT LkiFactoryBaseC::CreateInstance(IUnknown* /*p_Outer*/, const JEXGUID& p_Iid,
                                           void** p_Out) {
    IUnknown* object = CreateObject();
    if (object == nullptr) {
        // CreateObject's failure is reported even when the caller gave no out-pointer.
        if (p_Out != nullptr) {
            *p_Out = nullptr;
        }
        return toJexResult(c_errNoInterface);
    }
    const JexResultT result = object->QueryInterface(p_Iid, p_Out);
    object->Release();
    return result;
}
