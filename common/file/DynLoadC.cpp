#include "common/file/DynLoadC.h"

#include <dlfcn.h>

#include <string>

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
