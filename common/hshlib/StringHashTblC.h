// StringHashTblC: a table of StringHashElementC keyed by their texts
// (case-sensitive). It does not own the elements it is given, but frees the
// ones it makes itself (HtAdd of a text) when it drops them: on
// replacement, deletion, clearing and its own destruction. That holds for
// the operations called through this class; the base class's own forms
// leave such elements to the caller.
#pragma once

#include "common/hshlib/HashTblC.h"
#include "common/hshlib/StringHashElementC.h"

class StringHashTblC : public HashTblC {
public:
    // Key offset 0 (the element itself), not owning, the default ladder.
    StringHashTblC();
    ~StringHashTblC() override;

    // h = (h rotated left by 5) + byte (as a signed 8-bit value) over the
    // element's text; h mod size.
    UIntT HtHash(UIntT size, const void* key) override;
    // The two elements' texts are equal.
    BooleanT HtHashMatch(const void* a, const void* b) override;

    // Adds a new element holding a copy of text; a replaced element the
    // caller made is neither deleted nor handed back.
    BooleanT HtAdd(const char* text);
    // The element holding text, or null.
    void* HtFind(const char* text);

    // The base operations, freeing the elements this table made when they
    // are dropped and not handed back.
    BooleanT HtAdd(HashElementC* body_p, HashElementC** old_body_pp);
    void* HtFind(const void* key_p) { return HashTblC::HtFind(key_p); }
    BooleanT HtDelete(const void* key_p, HashElementC** del_body_pp);
    BooleanT HtDeleteByAddress(const HashElementC* item_p);
    void HtClear(BooleanT can_delete);

private:
    // Unlinks and deletes every element this table made.
    void dropOwnElements();
};
