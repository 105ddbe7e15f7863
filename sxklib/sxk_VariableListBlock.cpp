// Environment blocks of the variable list: the block for a child process,
// the flat memory form and the stored block.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/cmnlib/CmnString.h"
#include "common/process/ProcessEnvBlock.h"
#include "common/string/api/Sys8C.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "sxklib/env_OptGetNames.h"
#include "sxklib/sxk_VariableC.h"
#include "sxklib/sxk_VariableListC.h"

#if defined(__APPLE__)
#include "platform/macos/mac_PlatformI.h"
#include "sxklib/sxk_MacEnvironment.h"
#else
extern char** environ;
#endif

char** sxk_VariableListC::s_asEnviron = nullptr;

namespace {

// Context variables a child never receives: those that may hold a secret
// and those that steer the dynamic linker.
bool keptFromChildren(const StringC& p_Name) {
    const Sys8C name(p_Name);
    return IsSecretVariableName(name.value()) || strncasecmp(name, "LD_", 3) == 0 ||
           strncasecmp(name, "DYLD_", 5) == 0;
}

// env_OptGetNames over the context variables a child may receive.
class ChildVariablesT : public env_OptFunctionI {
public:
    ChildVariablesT(sxk_VariableListC* p_oList, long* p_lLength) : m_inner(p_oList, p_lLength) {}
    BooleanT Do(const StringC& p_Name, SxlEnvParamI& p_Param) override {
        return keptFromChildren(p_Name) ? true : m_inner.Do(p_Name, p_Param);
    }

private:
    env_OptGetNames m_inner;
};

// The name part of an entry NAME=value (all of it without '=') against a
// name, as strcmp. The base is sorted by this same order, so the merge
// meets every name once even when names hold characters below '='.
int compareEntryName(const char* p_sEntry, const char* p_sName) {
    const size_t length = strcspn(p_sEntry, "=");
    const int head = strncmp(p_sEntry, p_sName, length);
    if (head != 0) return head;
    return p_sName[length] == '\0' ? 0 : -1;
}

bool entryBefore(const char* p_sA, const char* p_sB) {
    const size_t lengthA = strcspn(p_sA, "=");
    const size_t lengthB = strcspn(p_sB, "=");
    const int byName = strncmp(p_sA, p_sB, std::min(lengthA, lengthB));
    if (byName != 0) return byName < 0;
    if (lengthA != lengthB) return lengthA < lengthB;
    return strcmp(p_sA, p_sB) < 0;
}

const char* nameOf(const sxk_VariableC* p_Variable) {
    return p_Variable->GetName() != nullptr ? p_Variable->GetName() : "";
}

char** newArrayOf(const std::vector<char*>& p_Strings) {
    char** array = new char*[p_Strings.size() + 1];
    std::copy(p_Strings.begin(), p_Strings.end(), array);
    array[p_Strings.size()] = nullptr;
    return array;
}

}  // namespace

char** sxk_VariableListC::NewEnvironment() const {
#if defined(__APPLE__)
    return sxk_MacNewEnvironment(*this, mac_RealPlatform());
#else
    return NewEnvironmentOver(environ);
#endif
}

char** sxk_VariableListC::NewEnvironmentOver(char** p_asProcess) const {
    // A sorted copy of the pointers: the process's array stays as it is.
    std::vector<const char*> base;
    for (char** p = s_asEnviron != nullptr ? s_asEnviron : p_asProcess; p != nullptr && *p != nullptr; ++p) {
        base.push_back(*p);
    }
    std::sort(base.begin(), base.end(), entryBefore);

    sxk_VariableListC merged;
    for (const sxk_ListElemS* e = Head(); e != nullptr; e = e->prNext) {
        const auto* v = static_cast<const sxk_VariableC*>(e->poItem);
        auto* copy = new sxk_VariableC(v->GetName(), v->GetValue(), v->IsEnvironment(), v->IsOverride());
        if (!merged.Add(copy)) delete copy;
    }
    long contextCount = 0;
    ChildVariablesT fromContext(&merged, &contextCount);
    SXContextC::Current().GetEnv().Apply(fromContext);

    std::vector<char*> out;
    size_t next = 0;
    for (const sxk_ListElemS* e = merged.Head(); e != nullptr; e = e->prNext) {
        const auto* v = static_cast<const sxk_VariableC*>(e->poItem);
        if (!v->IsEnvironment()) continue;
        // The first variable of a name wins; overriding ones come first.
        if (!out.empty() && compareEntryName(out.back(), nameOf(v)) == 0) continue;
        while (next < base.size() && compareEntryName(base[next], nameOf(v)) < 0) {
            out.push_back(StrDup(base[next++]));
        }
        if (next < base.size() && compareEntryName(base[next], nameOf(v)) == 0) {
            out.push_back(v->IsOverride() ? v->NewSetting() : StrDup(base[next]));
            ++next;
        } else {
            out.push_back(v->NewSetting());
        }
    }
    while (next < base.size()) out.push_back(StrDup(base[next++]));
    return newArrayOf(out);
}

char* sxk_VariableListC::ArrayToMemory(const char* const* p_asArray, int* p_pnLength) {
    size_t total = 0;
    for (const char* const* p = p_asArray; p != nullptr && *p != nullptr; ++p) total += strlen(*p) + 1;
    if (total == 0) {
        if (p_pnLength != nullptr) *p_pnLength = 1;
        return new char[2]{'\0', '\0'};
    }
    char* block = new char[total + 1];
    char* at = block;
    for (const char* const* p = p_asArray; *p != nullptr; ++p) {
        const size_t bytes = strlen(*p) + 1;
        memcpy(at, *p, bytes);
        at += bytes;
    }
    *at = '\0';
    if (p_pnLength != nullptr) *p_pnLength = static_cast<int>(total);
    return block;
}

char** sxk_VariableListC::MemoryToArray(const char* p_sBlock) {
    std::vector<char*> strings;
    if (p_sBlock != nullptr && !(p_sBlock[0] == '\0' && p_sBlock[1] == '\0')) {
        const char* p = p_sBlock;
        do {
            strings.push_back(StrDup(p));
            p += strlen(p) + 1;
        } while (*p != '\0');
    }
    return newArrayOf(strings);
}

void sxk_VariableListC::FreeArray(char** p_asArray) {
    if (p_asArray == nullptr) return;
    for (char** p = p_asArray; *p != nullptr; ++p) delete[] *p;
    delete[] p_asArray;
}

void sxk_VariableListC::SetEnviron(const char* p_sBlock, sxs_PipeC*) {
    char** fresh = MemoryToArray(p_sBlock);
    FreeArray(s_asEnviron);
    s_asEnviron = fresh;
}

BooleanT sxk_VariableListC::CopyEnvVar(const char* p_sName) {
    if (s_asEnviron == nullptr || p_sName == nullptr) return false;
    const size_t length = strlen(p_sName);
    for (char** p = s_asEnviron; *p != nullptr; ++p) {
        if (strncmp(*p, p_sName, length) == 0 && (*p)[length] == '=') {
            // setenv copies: the stored block may be replaced at any time.
            return setenv(p_sName, *p + length + 1, 1) == 0;
        }
    }
    return false;
}
