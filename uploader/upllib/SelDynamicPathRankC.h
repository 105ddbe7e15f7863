// SelDynamicPathRankC: the binding of the server-priority library
// libpathrank. Each call loads the library, calls one entry point with the
// caller's component context and unloads it again; nothing is cached.
#pragma once

#include "common/comlib/JexTypes.h"
#include "common/string/api/StringC.h"

class DynLoadC;
class JexSXContextI;

// The entry points of libpathrank, looked up by their plain names. Each
// StringC is a fresh copy per call, passed by value.
typedef S64BitT (*PrkPriorityOfUrlFPT)(JexSXContextI* p_Context, StringC p_Url,
                                       unsigned long* p_Priority);
typedef S64BitT (*PrkPriorityFromRegistryFPT)(JexSXContextI* p_Context, StringC p_Key);
typedef S64BitT (*PrkPrioritiesFPT)(JexSXContextI* p_Context);

class SelDynamicPathRankC {
public:
    // With the machine's CVCPInstallDir absolute, only "lib/libpathrank.so"
    // under it: opened and judged as a code file (its folders, links, owner
    // and mode) and loaded through that descriptor; one that is refused or
    // does not load is named in the log with why. Without such a folder,
    // "libpathrank" by its bare name along the loader's search path. Owned
    // by the caller; it may be unloaded (Connected() false), and then the
    // priorities stay as they are.
    static DynLoadC* ConnectToPathRank();

    // The entry point's result, passed back unchanged; 0x80000001 when the
    // library or the entry point is missing.
    static JexResultT CalculatePriorityOfUrl(JexSXContextI* p_Context, StringC& p_Url,
                                             unsigned long* p_Priority);
    static JexResultT CalculatePrioritiesFromRegistry(JexSXContextI* p_Context, StringC& p_Key);
    static JexResultT CalculateUploadPriorities(JexSXContextI* p_Context);
    static JexResultT CalculateDownloadPriorities(JexSXContextI* p_Context);
    static JexResultT CalculateAllPriorities(JexSXContextI* p_Context);

private:
    static JexResultT CallPriorities(const char* p_Name, JexSXContextI* p_Context);
};
