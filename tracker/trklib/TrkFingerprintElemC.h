// TrkFingerprintElemC: a fingerprint table entry that shares one heap block
// with its key's body and digits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tracker/trklib/TrkInventoryHashTableC.h"

// The block holds the entry, then its key's string body with the digits
// behind it, so that a lookup or a walk of the tables finds an entry's key
// beside it; blocks are cut from slabs, not allocated one by one. The body lives by its
// references: the entry holds one of its own besides its key's, given up
// when the entry's storage goes, and the block goes with the body's last
// reference, so that a key handed out (GetKey) outlives the entry.
class TrkFingerprintElemC : public TrkInventoryHashElemC {
public:
    static constexpr size_t c_Digits = 32;

    // Where the blocks of a series of entries come from: slabs cut in turn,
    // each freed when the last of its blocks goes, with no block used
    // twice. One thread cuts from a source at a time; blocks may go on any.
    class SourceT {
    public:
        SourceT() = default;
        // Gives up the slab being cut (its blocks keep it).
        ~SourceT();
        SourceT(const SourceT&) = delete;
        SourceT& operator=(const SourceT&) = delete;

    private:
        friend class TrkFingerprintElemC;
        char* m_Slab = nullptr;
        char* m_Next = nullptr;
        char* m_End = nullptr;
    };

    // An entry keyed by the c_Digits bytes at digits (ASCII), holding
    // entity, in a block cut from source: with adopt it takes over a
    // reference the caller holds, otherwise it adds one.
    static TrkFingerprintElemC* Make(const char* digits, TrkInventoryEntityC* entity, bool adopt,
                                     SourceT& source);

    // A word of the entry's block for its maker's use, 0 at first.
    uint32_t& Tag();

    static void* operator new(size_t, void* at) { return at; }
    // Gives up the entry's reference to the body sharing its block.
    static void operator delete(void* p);

private:
    TrkFingerprintElemC(const StringC& key, TrkInventoryEntityC* entity)
        : TrkInventoryHashElemC(key, entity, AdoptT{}) {}
};
