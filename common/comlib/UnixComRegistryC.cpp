#include "common/comlib/UnixComRegistryC.h"

#include "common/comlib/ComTrace.h"
#include "common/error/api/ResultCodes.h"

namespace {

StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

void trace(const char* format, ArgListC args) {
    if (TrcCOM()) {
        ComTrcOut(ascii(format), args);
    }
}

}  // namespace

UnixComRegistryC::UnixComRegistryC() {
    trace("UnixComRegistryC::UnixComRegistryC()", ArgListC());
}

UnixComRegistryC::~UnixComRegistryC() {
    trace("UnixComRegistryC::~UnixComRegistryC()", ArgListC());
    m_RegTable.destroyAll();
}

JexResultT UnixComRegistryC::Initialize() {
    trace("UnixComRegistryC::Initialize()", ArgListC());
    return 0;
}

JexResultT UnixComRegistryC::Finalize() {
    trace("UnixComRegistryC::Finalize()", ArgListC());
    return 0;
}

JexResultT UnixComRegistryC::RegisterClassObject(const JexGuidT& clsid, IClassFactory* factory,
                                                 unsigned long* handle) {
    trace("UnixComRegistryC::RegisterClassObject(CLSID=%S)", ArgListC(clsid));
    TraceIndenterC indent(TrcCOM);
    if (handle == nullptr || factory == nullptr) {
        return toJexResult(c_errBadArgument);
    }
    if (m_RegTable.Find(clsid) != nullptr) {
        return toJexResult(c_errFailure);
    }
    UnixComClassEntryC* entry = new UnixComClassEntryC(clsid, factory, m_RegTable.NextHandle());
    m_RegTable.add(entry);
    *handle = entry->m_Handle;
    trace("UnixComRegistryC::RegisterClassObject() => %ld", ArgListC(static_cast<long>(*handle)));
    return 0;
}

JexResultT UnixComRegistryC::UnRegisterClassObject(unsigned long handle) {
    trace("UnixComRegistryC::UnRegisterClassObject(HANDLE=%ld)",
          ArgListC(static_cast<long>(handle)));
    TraceIndenterC indent(TrcCOM);
    UnixComClassEntryC* entry = m_RegTable.FindHandle(handle);
    if (entry == nullptr) {
        return toJexResult(c_errFailure);
    }
    m_RegTable.remove(static_cast<HashElemI*>(entry));
    entry->destroy();
    return 0;
}

JexResultT UnixComRegistryC::GetClassObject(const JexGuidT& clsid, IClassFactory** out) {
    trace("UnixComRegistryC::GetClassObject(CLSID=%S)", ArgListC(clsid));
    TraceIndenterC indent(TrcCOM);
    UnixComClassEntryC* entry = m_RegTable.Find(clsid);
    if (entry == nullptr) {
        return toJexResult(c_errNotFound);
    }
    if (out == nullptr) {
        return toJexResult(c_errNoOutPointer);
    }
    *out = entry->GetFactory();
    (*out)->AddRef();
    return 0;
}

JexResultT UnixComRegistryC::GetInstance(const JexGuidT& clsid, const JexGuidT& iid,
                                         IUnknown** out) {
    trace("UnixComRegistryC::GetInstance(CLSID=%S, IID=%S)", ArgListC(clsid) << iid);
    TraceIndenterC indent(TrcCOM);
    UnixComClassEntryC* entry = m_RegTable.Find(clsid);
    if (entry == nullptr) {
        return toJexResult(c_errNotFound);
    }
    return entry->GetFactory()->CreateInstance(nullptr, iid, reinterpret_cast<void**>(out));
}

JexResultT UnixComRegistryC::GetInstance(const JexStringT& name, const JexGuidT& iid,
                                         IUnknown** out) {
    return ComRegistryC::GetInstance(name, iid, out);
}
