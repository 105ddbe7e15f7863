/*
 * Cuts a document's blocks from chunks divided into pages and maps its names and value prefixes to
 * small indexes. allocate takes a block from the free list of its size class or lets bump cut a
 * new one, and release puts it back on that list. Chunks are also listed in a process-wide map,
 * which Owning consults to tell which arena an address belongs to. Names are looked up first by
 * string body, then by shape, then in the index, and are cleaned and checked only when all three
 * miss.
 */
#include "tracker/trklib/TrkArenaC.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "common/xmlbind/XmlNameCheck.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "tracker/trklib/TrkCleanText.h"
#include "tracker/trklib/TrkOutOfMemory.h"
#include "tracker/trklib/TrkPoison.h"

namespace {

constexpr size_t c_SmallChunk = 512;
constexpr size_t c_FirstChunk = 16 * 1024;
// Chunks of this size are backed by huge pages where the system offers them
// on request: a large document then takes one page fault per 2 MB.
constexpr size_t c_LargestChunk = 2 * 1024 * 1024;

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
size_t rounded(size_t n) { return (n + 7) & ~size_t{7}; }

bool startsPage(const char* p) {
    return (reinterpret_cast<uintptr_t>(p) & (TrkArenaC::c_PageBytes - 1)) == 0;
}

// The chunks of every live arena by their start, so that an address handed
// in through an interface is checked without reading it. Each thread keeps
// the chunk it found last (lookups come in runs on one document) while no
// chunk has gone since; a chunk added never overlaps one that is listed.
class ChunkMapC {
public:
    void add(const char* start, size_t size, TrkArenaC* arena) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Chunks[reinterpret_cast<uintptr_t>(start)] = {reinterpret_cast<uintptr_t>(start) + size, arena};
    }
    void remove(const char* start) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Chunks.erase(reinterpret_cast<uintptr_t>(start));
        // Makes each thread's remembered chunk stale, as the freed address may later belong to
        // another arena or to none.
        m_Removals.fetch_add(1, std::memory_order_release);
    }
    TrkArenaC* find(uintptr_t p, size_t size) {
        LastT& last = t_Last;
        if (p >= last.m_Start && p < last.m_End &&
            last.m_Removals == m_Removals.load(std::memory_order_acquire)) {
            // Chunks never overlap, so a range that starts in this chunk but runs past its end
            // belongs to no arena.
            return p + size <= last.m_End ? last.m_Arena : nullptr;
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        // upper_bound gives the first chunk that starts after p, so only the one before it can
        // hold p. With chunks at 0x1000 and 0x3000, address 0x2000 is tested against the end of
        // the first.
        auto it = m_Chunks.upper_bound(p);
        if (it == m_Chunks.begin()) return nullptr;
        --it;
        if (p >= it->second.first) return nullptr;
        // A relaxed load is enough here, because the count changes only under the mutex held now.
        last = LastT{it->first, it->second.first, it->second.second,
                     m_Removals.load(std::memory_order_relaxed)};
        return p + size <= it->second.first ? it->second.second : nullptr;
    }

private:
    struct LastT {
        uintptr_t m_Start;
        uintptr_t m_End;
        TrkArenaC* m_Arena;
        uint64_t m_Removals;  // the count when it was found
    };
    static thread_local LastT t_Last;

    std::mutex m_Mutex;
    std::map<uintptr_t, std::pair<uintptr_t, TrkArenaC*>> m_Chunks;
    std::atomic<uint64_t> m_Removals{0};
};

thread_local ChunkMapC::LastT ChunkMapC::t_Last = {0, 0, nullptr, 0};

ChunkMapC& chunkMap() {
    static ChunkMapC* s_Map = new ChunkMapC;  // never destroyed: documents may outlive exit
    return *s_Map;
}

}  // namespace

TrkArenaC* TrkArenaC::Create(bool small) { return new TrkArenaC(small); }

TrkArenaC::TrkArenaC(bool small)
    : m_RefCount(1),
      m_NextChunk(small ? c_SmallChunk : c_FirstChunk),
      m_Free(nullptr),
      m_End(nullptr),
      m_LastPrefix(c_NoName) {
    std::memset(m_Pools, 0, sizeof m_Pools);
    // Zero is a valid name index, so empty slots need c_NoName.
    for (uint32_t& index : m_ByShape) index = c_NoName;
}

TrkArenaC::~TrkArenaC() {
    for (char* chunk : m_Chunks) {
        // Unlisted before it is freed; otherwise Owning could name this arena for memory the heap
        // has already given to someone else.
        chunkMap().remove(chunk);
        TRK_UNPOISON(chunk, 1);  // the heap checks its own blocks
        std::free(chunk);
    }
    for (void* block : m_Large) std::free(block);
}

void TrkArenaC::Release() {
    if (m_RefCount.decr() == 0) delete this;
}

void TrkArenaC::newChunk(size_t atLeast) {
    // The size doubles until the block and the page's arena address both fit. A 512-byte block in
    // a small arena needs 520 bytes, so a 512-byte chunk becomes 1024.
    size_t size = m_NextChunk;
    while (size < atLeast + sizeof(TrkArenaC*)) size *= 2;
    if (m_NextChunk < c_LargestChunk) m_NextChunk *= 2;
    // Chunks start at a page (a small one lies within its page).
    void* memory = nullptr;
    const bool huge = size >= c_LargestChunk;
    if (::posix_memalign(&memory, huge ? c_LargestChunk : c_PageBytes, size) != 0) memory = nullptr;
    if (memory == nullptr) TrkNoMemory();
    // Only a hint: the chunk works the same without huge pages, so the result is ignored.
    if (huge) (void)::madvise(memory, size, MADV_HUGEPAGE);
    char* chunk = static_cast<char*>(memory);
    m_Chunks.push_back(chunk);
    chunkMap().add(chunk, size, this);
    TRK_POISON(chunk, size);
    m_Free = chunk;
    m_End = chunk + size;
    startPage();
}

void TrkArenaC::startPage() {
    TRK_UNPOISON(m_Free, sizeof(TrkArenaC*));
    *reinterpret_cast<TrkArenaC**>(m_Free) = this;
    m_Free += sizeof(TrkArenaC*);
}

char* TrkArenaC::bump(size_t n) {
    // At page offset 4000 this is 96. m_Free rests on a page start only when the chunk is used up,
    // and the bytes left before m_End then make the room 0.
    const size_t toPageEnd =
        c_PageBytes - (reinterpret_cast<uintptr_t>(m_Free) & (c_PageBytes - 1));
    const size_t room =
        m_Free != nullptr ? std::min(toPageEnd, static_cast<size_t>(m_End - m_Free)) : 0;
    if (room < n) {
        if (room > 0) {
            // Handed out and given back at once: it serves blocks of its size.
            TRK_UNPOISON(m_Free, room);
            // When 200 bytes are wanted and 96 are left, the 96 join pool 12. The rest is a
            // multiple of 8 and smaller than n, so it always fits a pooled class.
            release(m_Free, room);
        }
        m_Free += room;
        if (m_Free < m_End) {
            // No second check is needed: a new page has 4088 bytes free and n is at most 512.
            startPage();
        } else {
            newChunk(n);
        }
    }
    char* block = m_Free;
    m_Free += n;
    // A block that ends exactly at a page's end leaves m_Free on the next page's start, where the
    // arena address must be written before anything is cut.
    if (m_Free < m_End && startsPage(m_Free)) startPage();
    TRK_UNPOISON(block, n);
    return block;
}

void* TrkArenaC::allocate(size_t size) {
    // Zero bytes still take a block of 8, which leaves room for the free list's link.
    const size_t n = rounded(size == 0 ? 1 : size);
    if (n > c_MaxPooled) {
        void* block = std::malloc(n);
        if (block == nullptr) TrkNoMemory();
        // Listed so that the destructor can free the large blocks nobody gave back.
        m_Large.insert(block);
        return block;
    }
    FreeT*& pool = m_Pools[n / 8];
    if (pool != nullptr) {
        FreeT* block = pool;
        // Unpoisoned before the next line, which reads the link stored inside the freed block.
        TRK_UNPOISON(block, n);
        pool = block->m_Next;
        return block;
    }
    return bump(n);
}

// The size must fall in the class the block has now, counting any successful grow, because the
// block itself does not record it.
void TrkArenaC::release(void* block, size_t size) {
    if (block == nullptr) return;
    const size_t n = rounded(size == 0 ? 1 : size);
    if (n > c_MaxPooled) {
        if (m_Large.erase(block) != 0) std::free(block);
        return;
    }
    FreeT* freed = static_cast<FreeT*>(block);
    freed->m_Next = m_Pools[n / 8];
    m_Pools[n / 8] = freed;
    // The link stays readable to the arena alone.
    TRK_POISON(block, n);
}

bool TrkArenaC::grow(void* block, size_t size, size_t bigger) {
    const size_t n = rounded(size == 0 ? 1 : size);
    const size_t wanted = rounded(bigger);
    char* start = static_cast<char*>(block);
    // The block can grow only if it ends where the unused space begins. One that filled its page
    // fails this test, since startPage has moved m_Free past the next page's address word.
    if (wanted > c_MaxPooled || start + n != m_Free) return false;
    if (wanted <= n) return true;
    // A pooled block stays within its page.
    const uintptr_t page = reinterpret_cast<uintptr_t>(start) & ~uintptr_t{c_PageBytes - 1};
    // Both limits are needed: a small chunk can end before its page does, and a larger one runs on
    // over many pages.
    if (static_cast<size_t>(m_End - start) < wanted ||
        reinterpret_cast<uintptr_t>(start) + wanted > page + c_PageBytes) {
        return false;
    }
    TRK_UNPOISON(m_Free, wanted - n);
    m_Free = start + wanted;
    if (m_Free < m_End && startsPage(m_Free)) startPage();
    return true;
}

char* TrkArenaC::copy(const char* bytes, size_t n) {
    // The block is n + 1 bytes long, and release must be given that size.
    char* out = static_cast<char*>(allocate(n + 1));
    if (n > 0) std::memcpy(out, bytes, n);
    out[n] = 0;
    return out;
}

uint32_t TrkArenaC::intern(const StringC& name) {
    const void* body = name.str.obj();
    SeenT* const seen = &m_Seen[seenPair(body)];
    // The same body means the same text, so no bytes are compared.
    if (seen[0].m_Name.str.obj() == body) return seen[0].m_Index;
    if (seen[1].m_Name.str.obj() == body) return seen[1].m_Index;
    uint32_t index = c_NoName;
    {
        // Kept names are clean: one spelt the same needs no cleaning.
        const xmlbytes::Utf8ViewT view(name);
        index = known(std::string_view(view.chars(), view.size()));
    }
    if (index == c_NoName) index = internCleaned(name);
    // The older entry moves to the second slot. Rejected names are remembered too, so asking again
    // with the same string skips the cleaning and the check.
    seen[1] = seen[0];
    seen[0].m_Name = name;
    seen[0].m_Index = index;
    return index;
}

uint32_t TrkArenaC::intern(const char* bytes, size_t n) {
    const uint32_t index = known(std::string_view(bytes, n));
    return index != c_NoName ? index : internCleaned(StringC(bytes, n, StringC::CC_VALID_UTF8));
}

uint32_t TrkArenaC::known(std::string_view bytes) {
    uint32_t* const pair = &m_ByShape[shapePair(bytes)];
    for (size_t i = 0; i < 2; ++i) {
        // The bytes must still be compared, as different names can share a shape: "Name" and
        // "Nome" agree in length and in first, middle and last byte.
        if (pair[i] != c_NoName && m_Names[pair[i]].m_Bytes == bytes) return pair[i];
    }
    const auto found = m_NameIndex.find(bytes);
    if (found == m_NameIndex.end()) return c_NoName;
    pair[1] = pair[0];
    return pair[0] = found->second;
}

uint32_t TrkArenaC::internCleaned(const StringC& name) {
    const StringC clean = TrkCleanText(name);
    xmlbytes::Utf8ViewT view(clean);
    const std::string_view key(view.chars(), view.size());
    // Looked up again because cleaning may have turned the text into a name already kept.
    const auto known = m_NameIndex.find(key);
    if (known != m_NameIndex.end()) return known->second;
    if (!xmlname::isName(clean)) return c_NoName;
    const uint32_t index = static_cast<uint32_t>(m_Names.size());
    m_Names.push_back(NameT{clean, std::string(key)});
    // The key must view the stored bytes, since the local view ends with this call.
    m_NameIndex.emplace(m_Names.back().m_Bytes, index);
    return index;
}

uint32_t TrkArenaC::prefix(const char* bytes, size_t n) {
    const std::string_view text(bytes, n);
    if (m_LastPrefix != c_NoName && *m_Prefixes[m_LastPrefix] == text) return m_LastPrefix;
    const auto known = m_PrefixIndex.find(text);
    if (known != m_PrefixIndex.end()) return m_LastPrefix = known->second;
    // The limit stops only new prefixes; those already kept are found above.
    if (m_Prefixes.size() >= c_MaxPrefixes) return c_NoName;
    m_Prefixes.push_back(std::make_unique<std::string>(text));
    const uint32_t index = static_cast<uint32_t>(m_Prefixes.size() - 1);
    m_PrefixIndex.emplace(*m_Prefixes.back(), index);
    return m_LastPrefix = index;
}

TrkArenaC* TrkArenaC::Owning(const void* p, size_t size) {
    return chunkMap().find(reinterpret_cast<uintptr_t>(p), size);
}

bool TrkArenaC::IsPoisoned(const void* p, size_t size) {
#if TRK_ASAN
    return __asan_region_is_poisoned(const_cast<void*>(p), size) != nullptr;
#else
    (void)p;
    (void)size;
    return false;
#endif
}
