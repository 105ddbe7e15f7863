// A program that asks libtqmcmn for the TLS module's call table once, as a
// fresh process does, and prints what happened, one "key=value" line each:
//   trace=<line>     each line of the loader's trace class, in order
//   loader=0|1       getOpenSSL answered
//   version=<hex>    SSLeay() of the call table (0 for the failing table)
//   same=0|1         a second getProxy gave the same table
//   errors=<n>       entries of the thread's error buffer after the first
//   error=<code> <text>  each of them
//   errors2=<n>      entries after the second getProxy
//   cwd=same|changed the working directory across getProxy
//   mapped=0|1       a file named libtqmssl is still mapped
//   digest=<hex>     SHA-256 of "abc" through the table, or "none"
//   later=0|1        a call added after the first 117 answers (the
//                    verification parameters of a new SSL object)
//   threads-same=0|1 with --threads: every thread got the same table
//   loadedas=<name>  how the loader names each loaded object that is the
//                    module: /proc/self/fd/N through a descriptor, or a
//                    name holding "libtqmssl"
// Options: --libpath DIR (SetLibraryPath before the first getProxy),
// --version N (passed to the first getOpenSSL), --threads N (the first
// getProxy made by N threads at once).
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/testsupport/StringText.h"
#include "common/tracing/api/TraceConsumerI.h"
#include "common/tracing/api/TraceControllerI.h"

namespace {

using testsupport::str;

class PrintingConsumerC : public TraceConsumerI {
public:
    ErrorT message(const char*, int, const char* fmt, ArgListC arglist) override {
        std::printf("trace=%s\n", str(StringC::format(StringC(fmt, "utf8"), arglist)).c_str());
        return 0;
    }
    ErrorT valueChange(const char*, int) override { return 0; }
    ErrorT newClass(const char*) override { return 0; }
};

std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

bool moduleMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libtqmssl") != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string digest(OpenSSLProxyI* proxy) {
    unsigned char md[64];
    unsigned int size = 0;
    if (proxy->EVP_Digest("abc", 3, md, &size, proxy->EVP_sha256(), nullptr) != 1) {
        return "none";
    }
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", md[i]);
        hex += two;
    }
    return hex;
}

// 1 when SSL_get0_param answers for a new SSL object; 0 also when no
// object could be made.
int laterCalls(OpenSSLProxyI* proxy) {
    SSL_CTX* ctx = proxy->SSL_CTX_new(proxy->TLSv1_client_method());
    SSL* ssl = ctx != nullptr ? proxy->SSL_new(ctx) : nullptr;
    const int answered = ssl != nullptr && proxy->SSL_get0_param(ssl) != nullptr ? 1 : 0;
    proxy->SSL_free(ssl);
    proxy->SSL_CTX_free(ctx);
    return answered;
}

// One loadedas= line for each loaded object that is the module.
void printLoadedNames() {
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            char target[4096];
            const ssize_t n = name.compare(0, 14, "/proc/self/fd/") == 0
                                  ? readlink(name.c_str(), target, sizeof target - 1)
                                  : -1;
            const std::string file = n > 0 ? std::string(target, static_cast<size_t>(n)) : name;
            if (file.find("libtqmssl") != std::string::npos)
                std::printf("loadedas=%s\n", name.c_str());
            return 0;
        },
        nullptr);
}

void printErrors(const char* key) {
    ErrBufI* buf = getErrBuf(2);
    std::printf("%s=%zu\n", key, buf->count());
    for (size_t i = 0; i < buf->count(); ++i) {
        const ErrEntryI* entry = buf->get(i);
        std::printf("error=%#lx %s\n", static_cast<unsigned long>(entry->error() & 0xFFFFFFFF),
                    str(entry->message()).c_str());
    }
}

// The table the first of count threads got, all asking at once; null when
// they did not all get the same one.
OpenSSLProxyI* proxyFromThreads(int count) {
    std::vector<OpenSSLProxyI*> got(count, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&got, i] { got[i] = getOpenSSL(1)->getProxy(); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (OpenSSLProxyI* p : got) {
        if (p != got[0]) {
            return nullptr;
        }
    }
    return got[0];
}

}  // namespace

int main(int argc, char** argv) {
    const char* libpath = nullptr;
    int version = 1;
    int threads = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--libpath") == 0) {
            libpath = argv[i + 1];
        } else if (std::strcmp(argv[i], "--version") == 0) {
            version = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--threads") == 0) {
            threads = std::atoi(argv[i + 1]);
        }
    }
    PrintingConsumerC consumer;
    TraceControllerI* controller = getTraceController(2);
    controller->registerConsumer(&consumer, 0, 9);
    controller->enable(&consumer, "Encoding/Encryption/OpenSSL/Proxy");

    OpenSSLI* loader = getOpenSSL(version);
    std::printf("loader=%d\n", loader != nullptr ? 1 : 0);
    if (loader == nullptr) {
        return 1;
    }
    if (libpath != nullptr) {
        loader->SetLibraryPath(libpath);
    }
    const std::string before = cwd();
    OpenSSLProxyI* proxy = nullptr;
    if (threads > 0) {
        proxy = proxyFromThreads(threads);
        std::printf("threads-same=%d\n", proxy != nullptr ? 1 : 0);
        if (proxy == nullptr) {
            return 1;
        }
    } else {
        proxy = loader->getProxy();
    }
    std::printf("cwd=%s\n", cwd() == before ? "same" : "changed");
    printErrors("errors");
    std::printf("version=%#lx\n", proxy->SSLeay());
    std::printf("same=%d\n", getOpenSSL(1)->getProxy() == proxy ? 1 : 0);
    printErrors("errors2");
    std::printf("mapped=%d\n", moduleMapped() ? 1 : 0);
    printLoadedNames();
    std::printf("digest=%s\n", digest(proxy).c_str());
    std::printf("later=%d\n", laterCalls(proxy));
    controller->unregisterConsumer(&consumer);
    // A leak report at exit ends the process without flushing.
    std::fflush(stdout);
    return 0;
}
