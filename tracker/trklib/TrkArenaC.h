// TrkArenaC: the storage of one inventory document - its elements, their
// attribute slots and value bytes, and the names (tags and attribute names)
// the document uses, each kept once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/containr/AtomicM.h"
#include "common/string/api/StringC.h"

// Blocks come from chunks and go back to a free list of their size class
// (8-byte steps up to c_MaxPooled bytes); larger blocks are heap blocks of
// their own. Each page of c_PageBytes of a chunk starts with the arena's
// address and no pooled block crosses the end of its page, so a pooled
// block tells its arena (OfPooled) without a word of its own; the rest of a
// page too short for the next block joins the free list of its size.
// Nothing is handed back to the heap before the last reference goes, which
// frees every chunk at once. Freed blocks are poisoned for AddressSanitizer
// until they are handed out again.
//
// References: whoever uses the arena's blocks or names holds one (the
// document, each element). Blocks and names are used on one thread at a
// time, like the document; only the count is atomic.
class TrkArenaC {
public:
    static constexpr size_t c_MaxPooled = 512;
    static constexpr size_t c_PageBytes = 4096;

    // A new arena with one reference for the caller. small starts with a
    // small chunk (an element made on its own).
    static TrkArenaC* Create(bool small = false);

    void AddRef() { m_RefCount.incr(); }
    void Release();

    // size bytes, 8-byte aligned; never null (the heap's failure ends the
    // process as operator new does).
    void* allocate(size_t size);
    // Gives back a block of allocate(size).
    void release(void* block, size_t size);
    // Makes a block of allocate(size) one of allocate(bigger) where it lies,
    // when it is the last one cut from the current chunk and its page has
    // the room; false (the block as it was) otherwise.
    bool grow(void* block, size_t size, size_t bigger);
    // The arena of a block allocate gave for at most c_MaxPooled bytes
    // (and not given back).
    static TrkArenaC* OfPooled(const void* block) {
        const uintptr_t page = reinterpret_cast<uintptr_t>(block) & ~uintptr_t{c_PageBytes - 1};
        return *reinterpret_cast<TrkArenaC* const*>(page);
    }
    // A copy of n bytes with a NUL after them.
    char* copy(const char* bytes, size_t n);

    // The index of a name; the name's text is kept and handed out as one
    // shared body. c_NoName when the name is not an XML name.
    static constexpr uint32_t c_NoName = 0xFFFFFFFFu;
    uint32_t intern(const StringC& name);
    // The same for n bytes of valid UTF-8.
    uint32_t intern(const char* bytes, size_t n);
    const StringC& name(uint32_t index) const { return m_Names[index].m_Text; }
    // The UTF-8 bytes of a name.
    const std::string& nameBytes(uint32_t index) const { return m_Names[index].m_Bytes; }

    // The index of a value's leading part (a folder's path up to its last
    // slash), its bytes kept once; c_NoName once the arena keeps c_MaxPrefixes.
    static constexpr size_t c_MaxPrefixes = size_t{1} << 20;
    uint32_t prefix(const char* bytes, size_t n);
    std::string_view prefixBytes(uint32_t index) const { return *m_Prefixes[index]; }

    // The arena a block of this process's arenas lies in (and the block's
    // start within [p, p + size) fits in its chunk), or null.
    static TrkArenaC* Owning(const void* p, size_t size);
    // Whether [p, p + size) lies in the chunk blocks are cut from now.
    bool InCurrentChunk(const void* p, size_t size) const {
        if (m_Chunks.empty()) return false;
        const uintptr_t at = reinterpret_cast<uintptr_t>(p);
        return at >= reinterpret_cast<uintptr_t>(m_Chunks.back()) &&
               at + size <= reinterpret_cast<uintptr_t>(m_End);
    }
    // Whether part of the size bytes at p lies in a block given back (known
    // only under AddressSanitizer; false otherwise, where a given-back
    // block's first word is then the free list's link).
    static bool IsPoisoned(const void* p, size_t size);

private:
    TrkArenaC(bool small);
    ~TrkArenaC();
    TrkArenaC(const TrkArenaC&) = delete;
    TrkArenaC& operator=(const TrkArenaC&) = delete;

    void newChunk(size_t atLeast);
    // The index of a kept name spelt as these bytes, or c_NoName.
    uint32_t known(std::string_view bytes);
    // intern for a name not spelt as a kept one: cleaned, checked and kept.
    uint32_t internCleaned(const StringC& name);
    // Writes the arena's address at m_Free, the start of a page, and steps
    // past it.
    void startPage();
    // n bytes (rounded, at most c_MaxPooled) from the current page, or the
    // next one.
    char* bump(size_t n);

    struct NameT {
        StringC m_Text;
        std::string m_Bytes;
    };
    struct FreeT {
        FreeT* m_Next;
    };
    // A name's string as last handed to intern, in one of the two slots of
    // its body's address (the newer first), so that two names whose bodies
    // meet there do not push each other out. The handle keeps the body
    // alive, so while it is listed its address is never another text's.
    struct SeenT {
        StringC m_Name;
        uint32_t m_Index = c_NoName;  // the empty text is no name
    };
    static constexpr size_t c_Seen = 32;  // 16 pairs
    // The first of the two slots: the address's bits mixed, as bodies lie at
    // steps of the allocator's sizes.
    static size_t seenPair(const void* body) {
        const uint64_t mixed = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(body)) >> 4) *
                               0x9E3779B97F4A7C15ULL;
        static_assert(c_Seen == 2 << 4, "the top four bits pick the pair");
        return static_cast<size_t>(mixed >> 60) * 2;
    }

    AtomicM<unsigned long> m_RefCount;
    size_t m_NextChunk;        // size of the next chunk
    char* m_Free;              // the unused rest of the current chunk
    char* m_End;
    std::vector<char*> m_Chunks;
    std::unordered_set<void*> m_Large;  // heap blocks above c_MaxPooled not yet given back
    FreeT* m_Pools[c_MaxPooled / 8 + 1];
    // A deque, so that the index's views of the bytes stay put.
    std::deque<NameT> m_Names;
    std::unordered_map<std::string_view, uint32_t> m_NameIndex;
    // Names seen by their body, so that one handed in as the same string
    // again (a constant) is known without reading it.
    SeenT m_Seen[c_Seen];
    // The names last found for each shape of bytes (length, first, middle
    // and last byte), two to a shape (the newer first), tried before the
    // index: a document uses few names.
    static constexpr size_t c_Shapes = 128;  // 64 pairs
    static size_t shapePair(std::string_view bytes) {
        if (bytes.empty()) return 0;
        const size_t n = bytes.size();
        const uint64_t key = static_cast<uint64_t>(n) << 24 |
                             static_cast<uint64_t>(static_cast<unsigned char>(bytes[0])) << 16 |
                             static_cast<uint64_t>(static_cast<unsigned char>(bytes[n / 2])) << 8 |
                             static_cast<unsigned char>(bytes[n - 1]);
        static_assert(c_Shapes == 2 << 6, "the top six bits pick the pair");
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 58) * 2;
    }
    uint32_t m_ByShape[c_Shapes];
    // Each prefix in a string of its own, so that the views stay put.
    std::vector<std::unique_ptr<std::string>> m_Prefixes;
    std::unordered_map<std::string_view, uint32_t> m_PrefixIndex;
    uint32_t m_LastPrefix;  // the one asked for last (files of one folder come together)
};
