#include "common/file/DynLoadC.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "common/file/CodeFileC.h"
#include "common/file/FileNameText.h"

namespace {

// Made on first use, so that callers running during static initialisation
// of other files already find them.
const StringC& defaultSuffix() {
#if defined(__APPLE__)
    static const StringC s_suffix(".dylib", StringC::CC_ASCII);
#else
    static const StringC s_suffix(".so", StringC::CC_ASCII);
#endif
    return s_suffix;
}

const StringC& className() {
    static const StringC s_name("DynLoadC", StringC::CC_ASCII);
    return s_name;
}

std::string descriptorPath(int p_Fd) { return "/proc/self/fd/" + std::to_string(p_Fd); }

// The descriptors through which loaded libraries were opened, by handle.
struct KeptFilesT {
    std::mutex m_latch;
    std::multimap<void*, int> m_files;
};

KeptFilesT& keptFiles() {
    static KeptFilesT* s_kept = new KeptFilesT;
    return *s_kept;
}

void keep(void* p_Handle, int p_Fd) {
    KeptFilesT& kept = keptFiles();
    std::lock_guard<std::mutex> hold(kept.m_latch);
    kept.m_files.emplace(p_Handle, p_Fd);
}

// After the dlclose of p_Handle: one of its descriptors is closed, unless
// the loader still holds a library by that descriptor's name (another
// handle to it, or one that cannot be unloaded), whose name must then stay
// taken for the life of the process.
void release(void* p_Handle) {
    KeptFilesT& kept = keptFiles();
    std::lock_guard<std::mutex> hold(kept.m_latch);
    const auto found = kept.m_files.find(p_Handle);
    if (found == kept.m_files.end()) return;
    const int fd = found->second;
    kept.m_files.erase(found);
    void* still = dlopen(descriptorPath(fd).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (still != nullptr) {
        dlclose(still);
        return;
    }
    (void)dlerror();  // the look-up's text is nobody's failure
    close(fd);
}

}  // namespace

const StringC& DynLoadC::DefaultSuffix = defaultSuffix();
const StringC& DynLoadC::ClassName = className();

DynLoadC::DynLoadC(StringC path, BooleanT add_suffix) : handle(nullptr) {
    if (add_suffix) {
        path += defaultSuffix();
    }
    const std::string file = filename::bytesOf(path);
    handle = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

DynLoadC::DynLoadC(const CodeFileC& p_File) : handle(nullptr) {
    const int fd = p_File.File() < 0 ? -1 : fcntl(p_File.File(), F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return;
    handle = dlopen(descriptorPath(fd).c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) {
        close(fd);
        return;
    }
    keep(handle, fd);
}

DynLoadC::~DynLoadC() { Disconnect(); }

void* DynLoadC::AddressOfProcedure(const char* name) {
    if (name == nullptr || *name == '\0' || handle == nullptr) {
        return nullptr;
    }
    return dlsym(handle, name);
}

void DynLoadC::Disconnect() {
    if (handle != nullptr) {
        dlclose(handle);
        release(handle);
        handle = nullptr;
    }
}

// dlerror's state is per thread, so the copy of its text is kept per thread
// too: a process-wide buffer would let one thread's text overwrite another's
// while it is being read.
const char* DynLoadC::LastError() {
    thread_local std::string t_text;
    const char* text = dlerror();
    t_text = text != nullptr ? text : "";
    return t_text.c_str();
}
