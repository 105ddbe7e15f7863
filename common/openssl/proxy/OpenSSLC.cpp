#include "common/openssl/proxy/OpenSSLC.h"

#include <new>
#include <string>

#include "common/error/api/Error.h"
#include "common/ipc/CountingLatchC.h"
#include "common/openssl/proxy/OpenSSLErrors.h"
#include "common/openssl/proxy/OpenSSLProxyShortC.h"
#include "common/openssl/proxy/OpenSSLProxyStubC.h"
#include "common/string/api/UTF8C.h"
#include "common/tracing/TraceHoldC.h"
#include "common/tracing/api/TraceClassC.h"

namespace {

TraceClassC s_trcProxy = {nullptr, "Encoding/Encryption/OpenSSL/Proxy"};

const char c_moduleName[] = "libtqmssl";
const char c_entryName[] = "getOpenSSLProxy";
const char c_callsName[] = "getOpenSSLProxyCalls";
const char c_textNotLoaded[] =
    "\x01\x01"
    "e\x01"
    "The OpenSSL module libtqmssl could not be loaded";
const char c_textNoEntry[] =
    "\x01\x01"
    "e\x01"
    "The libtqmssl function %s was not found";

// The process-wide state of the loader; made on first use, never freed.
struct SslStateT {
    CountingLatchC m_obtainLatch;  // around getOpenSSL
    CountingLatchC m_proxyLatch;   // around getProxy and SetLibraryPath
    OpenSSLC* m_loader = nullptr;
    bool m_hasLibpath = false;
    std::string m_libpath;
    DynLoadC* m_libssl = nullptr;
    OpenSSLProxyI* m_proxy = nullptr;
};

SslStateT& state() {
    static SslStateT* s_state = new SslStateT;
    return *s_state;
}

std::string bytesOf(const StringC& s) {
    UTF8C bytes(s);
    return std::string(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
}

std::string suffix() { return bytesOf(DynLoadC::DefaultSuffix); }

// The module at path (without its suffix), connected, or null.
DynLoadC* loadModule(const std::string& path) {
    DynLoadC* lib = new (std::nothrow) DynLoadC(StringC(path.data(), path.size(), "utf8"), 1);
    if (lib == nullptr) {
        s_trcProxy("Failed to create shared library object", ArgListC());
        return nullptr;
    }
    if (!lib->Connected()) {
        s_trcProxy("Failed to load shared library '%s%s': %s",
                   ArgList << path.c_str() << suffix().c_str() << DynLoadC::LastError());
        delete lib;
        return nullptr;
    }
    return lib;
}

// The table to hand out for the module's proxy: the proxy itself when the
// module has every call, else the short table over it.
OpenSSLProxyI* withCalls(DynLoadC& lib, OpenSSLProxyI* proxy) {
    GetOpenSSLProxyCallsFuncT count =
        reinterpret_cast<GetOpenSSLProxyCallsFuncT>(lib.AddressOfProcedure(c_callsName));
    const int calls = count != nullptr ? count() : c_openSslProxyFirstCalls;
    if (calls >= c_openSslProxyCalls) {
        return proxy;
    }
    s_trcProxy("The module's call table has %d calls of %d: the later calls fail",
               ArgList << calls << c_openSslProxyCalls);
    return new OpenSSLProxyShortC(proxy);
}

// The module's call table when it has one and its OpenSSL is recent
// enough; otherwise null, with the module unloaded when it has no table or
// too old a version.
OpenSSLProxyI* proxyOf(DynLoadC& lib, const std::string& path) {
    GetOpenSSLProxyFuncT entry =
        reinterpret_cast<GetOpenSSLProxyFuncT>(lib.AddressOfProcedure(c_entryName));
    if (entry == nullptr) {
        s_trcProxy("Failed to find getOpenSSLProxy() in %s%s",
                   ArgList << path.c_str() << suffix().c_str());
        Error(c_errSslEntryNotFound, c_textNoEntry, ArgList << c_entryName);
        return nullptr;
    }
    OpenSSLProxyI* proxy = entry();
    if (proxy == nullptr) {
        s_trcProxy("getOpenSSLProxy() in %s%s gave no proxy, unloading library",
                   ArgList << path.c_str() << suffix().c_str());
        lib.Disconnect();
        return nullptr;
    }
    const unsigned long version = proxy->SSLeay();
    const char* text = proxy->SSLeay_version(0);
    s_trcProxy("Loaded shared library %s%s, version %#lx '%s'",
               ArgList << path.c_str() << suffix().c_str() << version
                       << (text != nullptr ? text : "none"));
    if (version < OpenSSLC::c_minimumVersion) {
        s_trcProxy("Found version %#lx < required version %#lx, unloading library",
                   ArgList << version << OpenSSLC::c_minimumVersion);
        lib.Disconnect();
        return nullptr;
    }
    return withCalls(lib, proxy);
}

}  // namespace

OpenSSLI* OpenSSLC::obtain(int version) {
    SslStateT& st = state();
    TraceHoldC hold(st.m_obtainLatch);
    if (st.m_loader == nullptr) {
        if (version > 1) {
            s_trcProxy("Warning: OpenSSL proxy version %d requested, version %d supported",
                       ArgList << version << 1);
        }
        st.m_loader = new (std::nothrow) OpenSSLC;
        if (st.m_loader == nullptr) {
            s_trcProxy("Failed to create OpenSSL proxy object", ArgListC());
        }
    }
    return st.m_loader;
}

void OpenSSLC::SetLibraryPath(const char* path) {
    SslStateT& st = state();
    TraceHoldC hold(st.m_proxyLatch);
    st.m_hasLibpath = path != nullptr;
    st.m_libpath = path != nullptr ? path : "";
}

// The library directory is used only when absolute: the module is loaded
// by its full path and the working directory is left alone, so nothing in
// whatever directory the process runs in can stand in for the module.
DynLoadC* OpenSSLC::getLibTqmSSL(StringC& name) {
    SslStateT& st = state();
    TraceHoldC hold(st.m_proxyLatch);
    name = StringC();
    DynLoadC* lib = nullptr;
    std::string path;
    if (st.m_hasLibpath && !st.m_libpath.empty()) {
        if (st.m_libpath[0] == '/') {
            path = st.m_libpath + "/" + c_moduleName;
            lib = loadModule(path);
        } else {
            s_trcProxy("Ignoring library directory '%s': not an absolute path",
                       ArgList << st.m_libpath.c_str());
        }
    }
    if (lib == nullptr) {
        path = c_moduleName;
        lib = loadModule(path);
    }
    st.m_libssl = lib;
    if (lib != nullptr) {
        name = StringC(path.data(), path.size(), "utf8");
    } else {
        Error(c_errSslModuleNotLoaded, c_textNotLoaded);
    }
    return lib;
}

OpenSSLProxyI* OpenSSLC::getProxy() {
    SslStateT& st = state();
    TraceHoldC hold(st.m_proxyLatch);
    if (st.m_proxy != nullptr) {
        return st.m_proxy;
    }
    StringC name;
    DynLoadC* lib = getLibTqmSSL(name);
    if (lib != nullptr) {
        st.m_proxy = proxyOf(*lib, bytesOf(name));
    }
    if (st.m_proxy == nullptr) {
        st.m_proxy = new OpenSSLProxyStubC;
    }
    return st.m_proxy;
}
