#include "common/openssl/proxy/OpenSSLC.h"

#include <new>
#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/error/api/Error.h"
#include "common/file/CodeFileC.h"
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
const char c_textRefused[] =
    "\x01\x01"
    "e\x01"
    "The OpenSSL module %s was not loaded: %s";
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
    std::string m_refusedFile;  // the module refused in the library directory
    std::string m_refusal;      // and why; empty when none was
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

// lib (the module at path, without its suffix) when it connected; else
// null, with lib deleted.
DynLoadC* connected(DynLoadC* lib, const std::string& path) {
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

// The module by its bare name, along the loader's search path, or null.
DynLoadC* loadByName(const std::string& path) {
    return connected(new (std::nothrow) DynLoadC(StringC(path.data(), path.size(), "utf8"), 1),
                     path);
}

// The module at path (without its suffix), judged as a code file and
// loaded through that descriptor, or null; p_Refusal says why a module that
// is there may not be loaded (empty when it is missing or does not load).
DynLoadC* loadJudged(const std::string& path, std::string& p_Refusal) {
    CodeFileC file;
    if (!file.Open(path + suffix())) {
        s_trcProxy("Failed to load shared library '%s%s': %s",
                   ArgList << path.c_str() << suffix().c_str() << file.Problem().c_str());
        if (!file.Missing()) p_Refusal = file.Problem();
        return nullptr;
    }
    return connected(new (std::nothrow) DynLoadC(file), path);
}

// Records the refusal of the module in the calling thread's buffer unless
// it holds it already: whoever asks for the failing table learns why, also
// after a retry has rolled the first record back.
void noteRefusal(const SslStateT& st) {
    ErrBufI* buffer = getErrBuf(2);
    for (size_t i = 0; buffer != nullptr && i < buffer->count(); ++i) {
        if (buffer->get(i)->error() == c_errSslModuleRefused) return;
    }
    Error(c_errSslModuleRefused, c_textRefused,
          ArgList << st.m_refusedFile.c_str() << st.m_refusal.c_str());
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

// The module in the library directory is a code file like a plug-in:
// judged by the descriptor it is loaded through, the directory used only
// when absolute (the working directory is left alone), and a module refused
// or missing there is not replaced by whatever the loader's search path
// finds under its name. Only without a library directory is the bare name
// looked for along that path.
DynLoadC* OpenSSLC::getLibTqmSSL(StringC& name) {
    SslStateT& st = state();
    TraceHoldC hold(st.m_proxyLatch);
    name = StringC();
    DynLoadC* lib = nullptr;
    std::string path;
    if (st.m_hasLibpath && !st.m_libpath.empty()) {
        if (st.m_libpath[0] == '/') {
            path = st.m_libpath + "/" + c_moduleName;
            lib = loadJudged(path, st.m_refusal);
            st.m_refusedFile = path + suffix();
        } else {
            s_trcProxy("Ignoring library directory '%s': not an absolute path",
                       ArgList << st.m_libpath.c_str());
        }
    } else {
        path = c_moduleName;
        lib = loadByName(path);
    }
    st.m_libssl = lib;
    if (lib != nullptr) {
        name = StringC(path.data(), path.size(), "utf8");
    } else if (!st.m_refusal.empty()) {
        noteRefusal(st);
    } else {
        Error(c_errSslModuleNotLoaded, c_textNotLoaded);
    }
    return lib;
}

OpenSSLProxyI* OpenSSLC::getProxy() {
    SslStateT& st = state();
    TraceHoldC hold(st.m_proxyLatch);
    if (st.m_proxy != nullptr) {
        if (!st.m_refusal.empty()) noteRefusal(st);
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
