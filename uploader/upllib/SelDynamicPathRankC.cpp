#include "uploader/upllib/SelDynamicPathRankC.h"

#include <memory>

#include "common/error/api/ResultCodes.h"
#include "common/file/DynLoadC.h"
#include "common/file/DynLoadTrust.h"
#include "common/file/FileNameC.h"
#include "common/reglib/GetRegValue.h"
#include "envlib/EnvMSWPreferencesC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// The candidate under the install folder, or "" when there is none to try:
// no folder, a relative one (it would load from the working directory) or
// a file that fails the trust check.
StringC installedCandidate() {
    StringC folder;
    if (!GetRegValueFrom("HKLM", EnvMSWPreferencesC::GetProductSubkey(EnvMSWPreferencesC::s_Root),
                         ascii("CVCPInstallDir"), &folder) ||
        !folder.startsWith(ascii("/"))) {
        return StringC();
    }
    const StringC path = FileNameC(folder, ascii("lib/libpathrank")).getPath();
    return DynLoadIsTrustedFile(path + DynLoadC::DefaultSuffix) ? path : StringC();
}

// The entry point of a loaded library, or null.
template <typename FunctionT>
FunctionT entryPoint(DynLoadC& p_Library, const char* p_Name) {
    return reinterpret_cast<FunctionT>(p_Library.AddressOfProcedure(p_Name));
}

}  // namespace

DynLoadC* SelDynamicPathRankC::ConnectToPathRank() {
    DynLoadC* library = nullptr;
    const StringC candidate = installedCandidate();
    if (!candidate.isEmpty()) {
        library = new DynLoadC(candidate, 1);
    }
    if (library == nullptr || !library->Connected()) {
        delete library;
        library = new DynLoadC(ascii("libpathrank"), 1);
    }
    return library;
}

JexResultT SelDynamicPathRankC::CallPriorities(const char* p_Name, JexSXContextI* p_Context) {
    std::unique_ptr<DynLoadC> library(ConnectToPathRank());
    PrkPrioritiesFPT function = entryPoint<PrkPrioritiesFPT>(*library, p_Name);
    return function != nullptr ? function(p_Context) : toJexResult(c_errFailure);
}

JexResultT SelDynamicPathRankC::CalculateUploadPriorities(JexSXContextI* p_Context) {
    return CallPriorities("PrkCalculateUploadPriorities", p_Context);
}

JexResultT SelDynamicPathRankC::CalculateDownloadPriorities(JexSXContextI* p_Context) {
    return CallPriorities("PrkCalculateDownloadPriorities", p_Context);
}

JexResultT SelDynamicPathRankC::CalculateAllPriorities(JexSXContextI* p_Context) {
    return CallPriorities("PrkCalculateAllPriorities", p_Context);
}

JexResultT SelDynamicPathRankC::CalculatePriorityOfUrl(JexSXContextI* p_Context, StringC& p_Url,
                                                       unsigned long* p_Priority) {
    std::unique_ptr<DynLoadC> library(ConnectToPathRank());
    PrkPriorityOfUrlFPT function =
        entryPoint<PrkPriorityOfUrlFPT>(*library, "PrkCalculatePriorityOfUrl");
    JexResultT result = toJexResult(c_errFailure);
    if (function != nullptr) {
        StringC copy(p_Url);
        copy.Unshare();
        result = function(p_Context, copy, p_Priority);
    }
    return result;
}

JexResultT SelDynamicPathRankC::CalculatePrioritiesFromRegistry(JexSXContextI* p_Context,
                                                                StringC& p_Key) {
    std::unique_ptr<DynLoadC> library(ConnectToPathRank());
    PrkPriorityFromRegistryFPT function =
        entryPoint<PrkPriorityFromRegistryFPT>(*library, "PrkCalculatePriorityFromRegistry");
    JexResultT result = toJexResult(c_errFailure);
    if (function != nullptr) {
        StringC copy(p_Key);
        copy.Unshare();
        result = function(p_Context, copy);
    }
    return result;
}
