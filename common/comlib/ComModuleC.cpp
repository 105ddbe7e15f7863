#include "common/comlib/ComModuleC.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/comlib/ComTrace.h"
#include "common/error/api/ResultCodes.h"
#include "common/string/api/Sys8C.h"

namespace {

StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

// Null when path may be loaded, else why not.
const char* refusal(const std::string& path, bool isDirectory) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return isDirectory ? "its directory cannot be examined" : "the file cannot be examined";
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return isDirectory ? "its directory is writable by group or others"
                           : "the file is writable by group or others";
    }
    if (st.st_uid != 0 && st.st_uid != geteuid()) {
        return isDirectory ? "its directory belongs to another user"
                           : "the file belongs to another user";
    }
    return nullptr;
}

// The file to load for name, or the root directory, which no loader opens,
// when the module is refused.
StringC admittedPath(const StringC& name) {
    const StringC file = name + DynLoadC::DefaultSuffix;
    const Sys8C bytes(file);
    const std::string path(bytes.value(), bytes.bytes());
    const char* why = nullptr;
    if (path.empty() || path[0] != '/') {
        why = "the name is not an absolute path";
    } else {
        why = refusal(path, false);
        if (why == nullptr) {
            why = refusal(path.substr(0, path.rfind('/') + 1), true);
        }
    }
    if (why == nullptr) {
        return file;
    }
    if (TrcCOM()) {
        ComTrcOut(ascii("ComModuleC::ComModuleC(%S) refused: %s"), ArgListC(file) << why);
    }
    return ascii("/");
}

}  // namespace

ComModuleC::ComModuleC(const StringC& name)
    : m_Module(admittedPath(name), 0), m_InitializeFP(nullptr), m_FinalizeFP(nullptr) {
    findEntries();
}

ComModuleC::ComModuleC(const CodeFileC& p_File)
    : m_Module(p_File), m_InitializeFP(nullptr), m_FinalizeFP(nullptr) {
    findEntries();
}

void ComModuleC::findEntries() {
    if (m_Module.Connected()) {
        m_InitializeFP = reinterpret_cast<ComModuleInitializeFPT>(
            m_Module.AddressOfProcedure("JexComModuleInitialize"));
        m_FinalizeFP = reinterpret_cast<ComModuleFinalizeFPT>(
            m_Module.AddressOfProcedure("JexComModuleFinalize"));
    }
}

ComModuleC::~ComModuleC() {}

JexResultT ComModuleC::Register(ComRegistryI* registry) {
    return m_InitializeFP == nullptr ? toJexResult(c_errFailure) : m_InitializeFP(registry);
}

JexResultT ComModuleC::UnRegister(ComRegistryI* registry) {
    return m_FinalizeFP == nullptr ? toJexResult(c_errFailure) : m_FinalizeFP(registry);
}
