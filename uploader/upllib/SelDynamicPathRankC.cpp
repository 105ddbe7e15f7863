/*
 * Calls into the libpathrank library to work out server priorities. The public functions take one
 * path: ConnectToPathRank picks the library by the install folder, entryPoint finds the function
 * by name, and the function runs with the caller's context. Nothing is kept between calls, so a
 * function pointer is good only while the DynLoadC it came from lives.
 */
#include "uploader/upllib/SelDynamicPathRankC.h"

#include <memory>
#include <string>

#include "common/error/api/ResultCodes.h"
#include "common/file/CodeFileC.h"
#include "common/file/DynLoadC.h"
#include "common/file/FileNameC.h"
#include "common/reglib/GetRegValue.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "uploader/upllib/UplMessages.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// The machine's CVCPInstallDir when it is absolute, else "": a relative
// folder would load from the working directory.
StringC installFolder() {
    StringC folder;
    // The folder is tested only after a successful read. A value of "/opt/x" is returned as it is,
    // while "opt/x" and an empty value both end as the empty string, which sends ConnectToPathRank
    // to the search by bare name.
    if (!GetRegValueFrom("HKLM", EnvMSWPreferencesC::GetProductSubkey(EnvMSWPreferencesC::s_Root),
                         ascii("CVCPInstallDir"), &folder) ||
        !folder.startsWith(ascii("/"))) {
        return StringC();
    }
    return folder;
}

// The library under p_Folder, judged as a code file and loaded through that
// descriptor. Unconnected when it is missing, and when it is refused or
// does not load, which the log names with why; no other file stands in.
DynLoadC* loadJudged(const StringC& p_Folder) {
    const StringC path =
        FileNameC(p_Folder, ascii("lib/libpathrank")).getPath() + DynLoadC::DefaultSuffix;
    const std::string name(Sys8C(path).value());
    CodeFileC file;
    const bool judged = file.Open(name);
    DynLoadC* library = new DynLoadC(file);
    // A file that is simply not there leaves no log line. For the rest, judged picks whose reason
    // is logged: the loader's error when Open accepted the file, the file's own problem when it
    // did not.
    if (!library->Connected() && !file.Missing()) {
        uplmsg::Log('G', uplmsg::c_msgPathRankRefused, uplmsg::c_txtPathRankRefused, name.c_str(),
                    judged ? DynLoadC::LastError() : file.Problem().c_str());
    }
    return library;
}

// The entry point of a loaded library, or null.
template <typename FunctionT>
FunctionT entryPoint(DynLoadC& p_Library, const char* p_Name) {
    return reinterpret_cast<FunctionT>(p_Library.AddressOfProcedure(p_Name));
}

}  // namespace

// Gives back an object even when nothing was loaded, so the callers here dereference it without a
// null test and look only at the entry point.
DynLoadC* SelDynamicPathRankC::ConnectToPathRank() {
    const StringC folder = installFolder();
    if (!folder.isEmpty()) return loadJudged(folder);
    return new DynLoadC(ascii("libpathrank"), 1);
}

JexResultT SelDynamicPathRankC::CallPriorities(const char* p_Name, JexSXContextI* p_Context) {
    // Held until the return value has been computed: dropping it earlier would unload the code
    // that function points into.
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

// When the entry point is missing, *p_Priority is not written here, so the result has to be looked
// at before the priority.
JexResultT SelDynamicPathRankC::CalculatePriorityOfUrl(JexSXContextI* p_Context, StringC& p_Url,
                                                       unsigned long* p_Priority) {
    std::unique_ptr<DynLoadC> library(ConnectToPathRank());
    PrkPriorityOfUrlFPT function =
        entryPoint<PrkPriorityOfUrlFPT>(*library, "PrkCalculatePriorityOfUrl");
    JexResultT result = toJexResult(c_errFailure);
    if (function != nullptr) {
        StringC copy(p_Url);
        // Parts the copy from p_Url, so the library's by-value parameter is made from a string
        // that shares nothing with the caller's. The copy also ends with this block, while the
        // library is still loaded.
        copy.Unshare();
        result = function(p_Context, copy, p_Priority);
    }
    return result;
}

// The exported name says Priority where this method says Priorities; the lookup goes by the exact
// text. The key is copied and unshared as in CalculatePriorityOfUrl.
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
