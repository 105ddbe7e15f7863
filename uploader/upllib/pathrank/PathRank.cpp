// libpathrank: the project's own server-priority library. By default its
// five entry points change nothing and answer 0, which leaves the stored
// priorities of the server locations as configured.
//
// Built again with one of these for the binding's tests:
//   PATHRANK_REVERSE    the upload entry point reverses the order of the
//                       Priority values under Common\UploadSettings (each
//                       decimal value negated) in the configuration store
//   PATHRANK_FAIL       every entry point answers 0x80000002
//   PATHRANK_NO_UPLOAD  PrkCalculateUploadPriorities is left out
//   PATHRANK_LOG        loads and unloads are appended as lines "load" and
//                       "unload" to the file named by PATHRANK_TEST_LOG
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "common/comlib/JexTypes.h"
#include "common/string/api/StringC.h"
#include "uploader/upllib/SelDynamicPathRankC.h"

#if defined(PATHRANK_REVERSE)
#include "common/confapi/api/ConfRegistryI.h"
#include "common/confapi/api/ConfigurationI.h"
#endif

#define PRK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#if defined(PATHRANK_FAIL)
const S64BitT c_answer = toJexResult(0x80000002u);
#else
const S64BitT c_answer = 0;
#endif

#if defined(PATHRANK_LOG)
void logLine(const char* p_Line) {
    const char* name = std::getenv("PATHRANK_TEST_LOG");
    if (name == nullptr || *name == '\0') return;
    if (FILE* log = std::fopen(name, "ae")) {
        std::fprintf(log, "%s\n", p_Line);
        std::fclose(log);
    }
}
__attribute__((constructor)) void loaded() { logLine("load"); }
__attribute__((destructor)) void unloaded() { logLine("unload"); }
#endif

#if defined(PATHRANK_REVERSE)
// Negates every decimal Priority under the upload locations' key.
void reverseUploadPriorities() {
    ConfRegistryI* store = getConfiguration(1)->registry();
    const ConfRegKeyT root = store->StringToHKEY(StringC("HKLM", StringC::CC_ASCII));
    const StringC key("Software\\Corvane Corp\\Corvane\\Common\\UploadSettings", StringC::CC_ASCII);
    const StringC priority("Priority", StringC::CC_ASCII);
    ConfRegKeyT listing = 0;
    if (failed(store->StartEnumerate(root, key, &listing))) return;
    StringC name;
    for (ULongT i = 0; succeeded(store->GetEnumeratedKey(listing, i, &name)); ++i) {
        const StringC subKey = key + StringC("\\", StringC::CC_ASCII) + name;
        StringC text;
        ErrorT error = 0;
        if (failed(store->ReadString(root, subKey, priority, &text))) continue;
        const long value = text.asLong(&error, 10);
        if (error != 0) continue;
        char negated[32];
        std::snprintf(negated, sizeof negated, "%ld", -value);
        store->CreateString(root, subKey, priority, StringC(negated, StringC::CC_ASCII));
    }
    store->EndEnumerate(listing);
}
#endif

}  // namespace

PRK_EXPORT S64BitT PrkCalculatePriorityOfUrl(JexSXContextI* /*p_Context*/, StringC /*p_Url*/,
                                             unsigned long* /*p_Priority*/) {
    return c_answer;
}

PRK_EXPORT S64BitT PrkCalculatePriorityFromRegistry(JexSXContextI* /*p_Context*/,
                                                    StringC /*p_Key*/) {
    return c_answer;
}

#if !defined(PATHRANK_NO_UPLOAD)
PRK_EXPORT S64BitT PrkCalculateUploadPriorities(JexSXContextI* /*p_Context*/) {
#if defined(PATHRANK_REVERSE)
    reverseUploadPriorities();
#endif
    return c_answer;
}
#endif

PRK_EXPORT S64BitT PrkCalculateDownloadPriorities(JexSXContextI* /*p_Context*/) { return c_answer; }

PRK_EXPORT S64BitT PrkCalculateAllPriorities(JexSXContextI* /*p_Context*/) { return c_answer; }

// The entry points have the types the binding calls them through.
static_assert(std::is_same<decltype(&PrkCalculatePriorityOfUrl), PrkPriorityOfUrlFPT>::value, "");
static_assert(std::is_same<decltype(&PrkCalculatePriorityFromRegistry),
                           PrkPriorityFromRegistryFPT>::value, "");
static_assert(std::is_same<decltype(&PrkCalculateDownloadPriorities), PrkPrioritiesFPT>::value, "");
static_assert(std::is_same<decltype(&PrkCalculateAllPriorities), PrkPrioritiesFPT>::value, "");
#if !defined(PATHRANK_NO_UPLOAD)
static_assert(std::is_same<decltype(&PrkCalculateUploadPriorities), PrkPrioritiesFPT>::value, "");
#endif
