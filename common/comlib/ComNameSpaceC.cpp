#include "common/comlib/ComNameSpaceC.h"

#include <vector>

#include "common/cmnlib/assert.h"
#include "common/comlib/ComTrace.h"
#include "common/error/api/ResultCodes.h"

namespace {

StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

StringC sys8(JexStringT text) { return StringC(text, StringC::CC_SYS8); }

const StringC& colonDot() {
    static const StringC s_text(":.", StringC::CC_ASCII);
    return s_text;
}

const StringC& dotColon() {
    static const StringC s_text(".:", StringC::CC_ASCII);
    return s_text;
}

// What is left of name from at, as a walk that copied it would hold it.
StringC restOf(const StringC& name, size_t at) {
    if (at == 0) {
        return name;
    }
    StringC rest = name.substr(at);
    rest.toLower();
    return rest;
}

// The whole name is split into levels only when it is well formed.
void checkWholeName(const StringC& name) {
    CMN_ASSERT_MSG(name[0] != ':', "p_Name[0] != ':'");
    CMN_ASSERT_MSG(name[0] != '.', "p_Name[0] != '.'");
    CMN_ASSERT_MSG(name.find(colonDot()) < 0, "p_Name.find(\":.\") < 0");
    CMN_ASSERT_MSG(name.find(dotColon()) < 0, "p_Name.find(\".:\") < 0");
}

// The indentation taken by each step of an iterative walk, given back in
// reverse order with the walk's result line.
class WalkTraceC {
public:
    WalkTraceC(const char* resultFormat) : m_Format(resultFormat) {}
    // A step at the level named level over what is left of name from at.
    void step(const char* format, const StringC& level, const StringC& name, size_t at) {
        // The names are kept only for the result lines: copying the rest of
        // a deep name at every level would take quadratic memory.
        if (TrcCOM()) {
            const StringC rest = restOf(name, at);
            ComTrcOut(ascii(format), ArgListC(level) << rest);
            m_Steps.push_back({level, rest, TrcCOM.indent()});
        } else {
            m_Steps.push_back({StringC(), StringC(), TrcCOM.indent()});
        }
    }
    // Pops every step; a non-null result traces one line per step.
    void finish(const char* result) {
        for (auto it = m_Steps.rbegin(); it != m_Steps.rend(); ++it) {
            if (it->m_Indented) {
                TrcCOM.outdent();
            }
            if (result != nullptr && TrcCOM()) {
                ComTrcOut(ascii(m_Format), ArgListC(it->m_Level) << it->m_Name << result);
            }
        }
        m_Steps.clear();
    }

private:
    struct StepT {
        StringC m_Level;
        StringC m_Name;
        bool m_Indented;
    };
    const char* m_Format;
    std::vector<StepT> m_Steps;
};

}  // namespace

ComNameSpaceC::ComNameSpaceC() : m_Parent(nullptr) {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC::ComNameSpaceC()"), ArgListC());
    }
}

ComNameSpaceC::ComNameSpaceC(const StringC& name, ComNameSpaceC* parent)
    : m_Name(name), m_Parent(parent) {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC::ComNameSpaceC(%S)"), ArgListC(m_Name));
    }
}

ComNameSpaceC::~ComNameSpaceC() {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC::~ComNameSpaceC(%S)"), ArgListC(m_Name));
    }
    if (m_Parent != nullptr) {
        m_Parent->m_SubSpaces.Remove(this);
        m_Parent = nullptr;
    }
    // Every level below is detached before it is deleted, so no destructor
    // runs inside another.
    std::vector<ComNameSpaceC*> below;
    while (void* child = m_SubSpaces.Pop()) {
        below.push_back(static_cast<ComNameSpaceC*>(child));
    }
    while (!below.empty()) {
        ComNameSpaceC* level = below.back();
        below.pop_back();
        while (void* child = level->m_SubSpaces.Pop()) {
            below.push_back(static_cast<ComNameSpaceC*>(child));
        }
        level->m_Parent = nullptr;
        delete level;
    }
    m_Classes.destroyAll();
}

bool ComNameSpaceC::IsWellFormed(const StringC& name) {
    const UCS4T c = name[0];
    // "::" and ".." would give a level that begins with ':' or '.'.
    static const StringC s_ColonColon("::", StringC::CC_ASCII);
    static const StringC s_DotDot("..", StringC::CC_ASCII);
    return c != ':' && c != '.' && name.find(colonDot()) < 0 && name.find(dotColon()) < 0 &&
           name.find(s_ColonColon) < 0 && name.find(s_DotDot) < 0;
}

JexBooleanT ComNameSpaceC::ParseName(const StringC& name, ssize_t& colon, size_t& at,
                                     StringC& first) {
    CMN_ASSERT_MSG(name[at] != ':', "p_Name[0] != ':'");
    CMN_ASSERT_MSG(name[at] != '.', "p_Name[0] != '.'");
    const StringC traced = TrcCOM() ? restOf(name, at) : StringC();
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC::Parse(%S)"), ArgListC(traced));
    }
    first = StringC();
    JexBooleanT isLastSub = true;
    // Each search for a ':' starts where the last one ended.
    if (colon >= 0 && colon < static_cast<ssize_t>(at)) {
        colon = name.find(UCS4T(':'), static_cast<ssize_t>(at) - 1);
    }
    if (colon >= 0) {
        const ssize_t dot = name.find(UCS4T('.'), static_cast<ssize_t>(at) - 1);
        const ssize_t split = dot < 0 || dot > colon ? colon : dot;
        isLastSub = split == colon;
        first = name.substr(at, split - static_cast<ssize_t>(at));
        at = static_cast<size_t>(split) + 1;
    }
    first.toLower();
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC::Parse(%S) => (%S, %S) IsLastSub = %S"),
                  ArgListC(traced) << first << restOf(name, at) << ascii(isLastSub ? "Yes" : "No"));
    }
    return isLastSub;
}

StringC ComNameSpaceC::StripName(const StringC& name) {
    ssize_t colon = name.find(UCS4T(':'));
    StringC key = colon < 0 ? name : name.substr(static_cast<size_t>(colon) + 1);
    key.toLower();
    return key;
}

ComNameSpaceC* ComNameSpaceC::Child(const StringC& name) {
    m_SubSpaces.ResetIterator();
    while (void* item = m_SubSpaces()) {
        ComNameSpaceC* child = static_cast<ComNameSpaceC*>(item);
        if (child->m_Name == name) {
            return child;
        }
    }
    return nullptr;
}

ComNameSpaceC* ComNameSpaceC::FindNameSpace(const StringC& name) {
    WalkTraceC trace("ComNameSpaceC[%S]::FindNameSpace(%S) => %S");
    checkWholeName(name);
    ssize_t colon = name.find(UCS4T(':'));
    ComNameSpaceC* level = this;
    size_t at = 0;
    ComNameSpaceC* found = nullptr;
    for (;;) {
        trace.step("ComNameSpaceC[%S]::FindNameSpace(%S)", level->m_Name, name, at);
        StringC first;
        const JexBooleanT isLastSub = ParseName(name, colon, at, first);
        if (isLastSub && first == level->m_Name) {
            found = level;
            break;
        }
        // A level named like the current one is the current one, as
        // CreateSubSpace makes it ("a.a.b" lives in a/b).
        ComNameSpaceC* child = first == level->m_Name ? level : level->Child(first);
        if (child == nullptr || isLastSub) {
            found = child;
            break;
        }
        level = child;
    }
    trace.finish(found != nullptr ? "Found" : "Not Found");
    return found;
}

void ComNameSpaceC::CreateSubSpace(const StringC& name) {
    WalkTraceC trace(nullptr);
    checkWholeName(name);
    ssize_t colon = name.find(UCS4T(':'));
    ComNameSpaceC* level = this;
    size_t at = 0;
    for (;;) {
        trace.step("ComNameSpaceC[%S]::CreateSubSpace(%S)", level->m_Name, name, at);
        StringC first;
        ParseName(name, colon, at, first);
        if (first.isEmpty()) {
            break;
        }
        ComNameSpaceC* sub = first == level->m_Name ? level : level->Child(first);
        if (sub == nullptr) {
            sub = new ComNameSpaceC(first, level);
            level->m_SubSpaces.Add(sub, nullptr, ITEM_NON_DELETABLE);
        }
        level = sub;
    }
    trace.finish(nullptr);
}

void ComNameSpaceC::DestroySubSpace(const StringC& name) {
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC[%S]::DestroySubSpace(%S)"), ArgListC(m_Name) << name);
    }
    ComNameSpaceC* level = FindNameSpace(name);
    if (level == nullptr) {
        return;
    }
    if (level == this) {
        assertFatal("l_NameSpace != this", __FILE__, __LINE__);
        return;
    }
    delete level;
}

JexResultT ComNameSpaceC::RegisterClassName(JexStringT name, JexGuidT clsid) {
    const StringC key = StripName(sys8(name));
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC[%S]::RegisterClassName(%S, %S)"),
                  ArgListC(m_Name) << key << clsid);
    }
    HashElemI* replaced = m_Classes.put(new ComClassEntryC(key, clsid));
    if (replaced != nullptr) {
        replaced->destroy();
    }
    return 0;
}

JexResultT ComNameSpaceC::UnRegisterClassName(JexStringT name) {
    const StringC key = StripName(sys8(name));
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC[%S]::UnRegisterClassName(%S)"), ArgListC(m_Name) << key);
    }
    m_Classes.destroy(&key);
    return 0;
}

JexResultT ComNameSpaceC::FindCLSID(JexStringT name, JexGuidT* clsid) {
    const StringC key = StripName(sys8(name));
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC[%S]::FindCLSID(%S)"), ArgListC(m_Name) << key);
    }
    JexResultT result = toJexResult(c_errNotFound);
    {
        TraceIndenterC indent(TrcCOM);
        *clsid = GUID_NULL;
        HashElemI* entry = m_Classes.get(&key);
        if (entry != nullptr) {
            *clsid = static_cast<ComClassEntryC*>(entry)->GetCLSID();
            result = 0;
        }
    }
    if (TrcCOM()) {
        ComTrcOut(ascii("ComNameSpaceC[%S]::FindCLSID(%S) => %S"),
                  ArgListC(m_Name) << key << *clsid);
    }
    return result;
}
