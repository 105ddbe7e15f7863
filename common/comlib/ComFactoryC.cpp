#include "common/comlib/ComFactoryC.h"

#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/comlib/ComTrace.h"
#include "common/error/api/ResultCodes.h"

namespace {

const char c_className[] = "ComFactoryC";

StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

}  // namespace

ComFactoryC::ComFactoryC(const StringC& name, const StringC& description)
    : m_RefCount(0), m_Name(name), m_Description(description) {
    ComFactoryC::AddRef();
}

ComFactoryC::~ComFactoryC() {}

JexResultT ComFactoryC::QueryInterface(const JEXGUID& iid, void** out) {
    const ComInterfaceT table[] = {{&IID_IUnknown, this}, {&IID_IClassFactory, this}};
    return ComQueryInterface(c_className, iid, out, table, 2);
}

JexLongT ComFactoryC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_FACTORY); }

JexLongT ComFactoryC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_FACTORY, &last);
    if (last) {
        delete this;
    }
    return count;
}

JexResultT ComFactoryC::CreateInstance(IUnknown* /*outer*/, const JEXGUID& iid, void** out) {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComFactoryC::CreateInstance[%S](IID=%S)"),
                  ArgListC(GetName()) << iid);
    }
    TraceIndenterC indent(TrcCOM);
    IUnknown* object = CreateObject();
    if (object == nullptr) {
        if (out != nullptr) {
            *out = nullptr;
        }
        return toJexResult(c_errNoInterface);
    }
    object->AddRef();
    const JexResultT result = object->QueryInterface(iid, out);
    object->Release();
    return result;
}

JexResultT ComFactoryC::LockServer(JexBooleanT lock) {
    if (lock) {
        ComServerCounterC::Increment();
    } else {
        ComServerCounterC::Decrement();
    }
    if (TrcCOM()) {
        ComTrcOut(ascii("ComFactoryC::LockServer(%s) => %ld"),
                  ArgListC(lock ? "Lock" : "Unlock") << ComServerCounterC::GetCount());
    }
    return 0;
}
