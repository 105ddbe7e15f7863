// ComNameSpaceC: one level of the class-name space, which maps
// case-insensitive class names to class identifiers.
#pragma once

#include "common/cmnlib/ListC.h"
#include "common/comlib/ComClassEntryC.h"
#include "common/comlib/JexTypes.h"
#include "common/string/api/StringC.h"

// A name is "Class" (bound at the level it is asked of) or
// "level.level:Class" (levels below it, then the class's own name, which may
// hold dots). Names are lower-cased before they are stored or compared.
// Levels own their child levels and their bindings. Walks over levels are
// iterative, so a name with very many levels cannot exhaust the stack.
class ComNameSpaceC {
public:
    // The root level (empty name, no parent).
    ComNameSpaceC();
    // Takes the level out of its parent, then destroys every level below it
    // and every binding.
    virtual ~ComNameSpaceC();
    ComNameSpaceC(const ComNameSpaceC&) = delete;
    ComNameSpaceC& operator=(const ComNameSpaceC&) = delete;

    StringC GetName() const { return m_Name; }

    // Whether name may be split into levels: it begins with neither ':' nor
    // '.' and holds neither ":." nor ".:". Other names are broken invariants
    // of the operations below; callers with outside names check first.
    static bool IsWellFormed(const StringC& name);

    // The level name designates, searched from this level; null when missing.
    ComNameSpaceC* FindNameSpace(const StringC& name);
    // Creates the missing levels of name below this level.
    void CreateSubSpace(const StringC& name);
    // Destroys the level FindNameSpace(name) finds (below this one), if any.
    void DestroySubSpace(const StringC& name);

    // Bind, unbind and look up the class's own name at this level. Register
    // replaces an existing binding; both give 0. Find gives 0 with the
    // identifier, or 0x80000005 with GUID_NULL.
    JexResultT RegisterClassName(JexStringT name, JexGuidT clsid);
    JexResultT UnRegisterClassName(JexStringT name);
    JexResultT FindCLSID(JexStringT name, JexGuidT* clsid);

    const StringC m_Name;
    ComNameSpaceC* m_Parent;
    ListC m_SubSpaces;
    ComClassTableC m_Classes;

private:
    ComNameSpaceC(const StringC& name, ComNameSpaceC* parent);

    // Splits off the level of name that begins at at (the first one when at
    // is 0), as though the rest of the name from there were parsed alone:
    // first gets the level, lower-cased, and at moves past its separator.
    // colon is the position of the first ':' at or after at (negative when
    // none), kept up to date as at passes it. True
    // (IsLastSub) when what follows is the class's own name or no level is
    // left. A walk moves at along one name instead of copying what is left
    // of it, so a deep name costs linear time.
    JexBooleanT ParseName(const StringC& name, ssize_t& colon, size_t& at, StringC& first);
    // The lower-cased text after the first ':', or the whole name.
    StringC StripName(const StringC& name);
    // The direct child named name (lower case), or null.
    ComNameSpaceC* Child(const StringC& name);
};
