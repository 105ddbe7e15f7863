#include "xmllib/xml_MemoryAllocatorC.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include <sanitizer/asan_interface.h>

BooleanT xml_MemoryAllocatorC::s_bRecordAllocations = 0;

void xml_RecordAllocations(BooleanT on) { xml_MemoryAllocatorC::s_bRecordAllocations = on; }

namespace {

// The records, oldest first, in fixed blocks: a large document makes millions
// of records, and a growing array would copy them all over at every doubling.
// A record's kind fits a byte; kept apart from the addresses, a record costs
// nine bytes instead of sixteen.
struct RecordBlock {
    static constexpr size_t c_Capacity = 7280;
    RecordBlock* next;
    size_t used;
    void* mems[c_Capacity];
    unsigned char types[c_Capacity];
};

RecordBlock* s_poFirst = nullptr;
RecordBlock* s_poLast = nullptr;
size_t s_nRecords = 0;

// Recorded memory lives until xml_DeleteAllMemory, so while recording is on
// small allocations are carved from large chunks instead of one heap block
// each: no per-block heap header, no heap search, and one free per chunk.
// Chunks are aligned to their size, so an address's chunk is its high bits.
constexpr size_t c_ChunkSize = size_t(1) << 20;
constexpr size_t c_LargestCarved = c_ChunkSize / 16;
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XML_ADDRESS_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(XML_ADDRESS_CHECKED)
// Under the address checker the gaps between carved blocks stay poisoned, so
// an overrun is caught as it would be between heap blocks.
constexpr size_t c_Gap = 16;
#else
constexpr size_t c_Gap = 0;
#endif

std::unordered_set<uintptr_t>* s_poChunks = nullptr;
char* s_pcAt = nullptr;
char* s_pcEnd = nullptr;
// One chunk is kept over a release: a program loading many small documents
// one after another would otherwise map and unmap a chunk for each.
char* s_pcSpare = nullptr;

uintptr_t chunkOf(const void* mem) { return reinterpret_cast<uintptr_t>(mem) & ~uintptr_t(c_ChunkSize - 1); }

bool inChunk(const void* mem) { return s_poChunks != nullptr && s_poChunks->count(chunkOf(mem)) != 0; }

// Text needs no alignment; the recorded classes hold pointers and ints, none
// over-aligned, so objects get a pointer's alignment.
size_t alignmentOf(xml_ObjectTypeC type) { return type == TYPE_CHAR_ARRAY ? 1 : alignof(void*); }

// Carved memory of these kinds needs nothing at the release but its chunk:
// their destructors free nothing, and no process-wide pointer is reset for
// them. They are counted, not stored (a large document makes millions).
bool releasedWithChunk(xml_ObjectTypeC type) {
    switch (type) {
        case TYPE_CHAR_ARRAY:
        case TYPE_NAME:
        case TYPE_CONTEXT:
        case TYPE_ELEMENT_VECTOR_ENUM:
        case TYPE_NAME_TO_VALUE_ENUM:
        case TYPE_ENUM_WRAPPER:
        case TYPE_ID_CHECK:
        case TYPE_NOTATION:
            return true;
        default:
            return false;
    }
}

void* carve(size_t size, size_t alignment) {
    uintptr_t at = (reinterpret_cast<uintptr_t>(s_pcAt) + alignment - 1) & ~uintptr_t(alignment - 1);
    if (s_pcAt == nullptr || at + size + c_Gap > reinterpret_cast<uintptr_t>(s_pcEnd)) {
        if (s_poChunks == nullptr) s_poChunks = new std::unordered_set<uintptr_t>();
        char* chunk = s_pcSpare != nullptr ? s_pcSpare : static_cast<char*>(std::aligned_alloc(c_ChunkSize, c_ChunkSize));
        if (chunk == nullptr) throw std::bad_alloc();
        try {
            s_poChunks->insert(reinterpret_cast<uintptr_t>(chunk));
        } catch (const std::bad_alloc&) {
            if (chunk != s_pcSpare) std::free(chunk);
            throw;
        }
        s_pcSpare = nullptr;
        ASAN_POISON_MEMORY_REGION(chunk, c_ChunkSize);
        s_pcAt = chunk;
        s_pcEnd = chunk + c_ChunkSize;
        at = reinterpret_cast<uintptr_t>(chunk);
    }
    s_pcAt = reinterpret_cast<char*>(at + size + c_Gap);
    ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(at), size);
    return reinterpret_cast<void*>(at);
}

void releaseChunks() {
    if (s_poChunks == nullptr) return;
    for (uintptr_t chunk : *s_poChunks) {
        if (s_pcSpare == nullptr) {
            s_pcSpare = reinterpret_cast<char*>(chunk);  // stays poisoned
            continue;
        }
        ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(chunk), c_ChunkSize);
        std::free(reinterpret_cast<void*>(chunk));
    }
    s_poChunks->clear();
    s_pcAt = s_pcEnd = nullptr;
}

// Appends a record; throws std::bad_alloc with nothing recorded.
void addRecord(void* mem, xml_ObjectTypeC type) {
    if (s_poLast == nullptr || s_poLast->used == RecordBlock::c_Capacity) {
        RecordBlock* block = static_cast<RecordBlock*>(::operator new(sizeof(RecordBlock)));
        block->next = nullptr;
        block->used = 0;
        (s_poLast ? s_poLast->next : s_poFirst) = block;
        s_poLast = block;
    }
    s_poLast->mems[s_poLast->used] = mem;
    // A kind that does not fit stays unknown rather than wrap into a known one.
    s_poLast->types[s_poLast->used] = static_cast<unsigned char>(type >= 0 && type < 255 ? type : 255);
    ++s_poLast->used;
    ++s_nRecords;
}

}  // namespace

void* xml_Malloc(size_t size, xml_ObjectTypeC type) {
    // Array memory, so that a TYPE_CHAR_ARRAY text is freed by array delete
    // and an object by its class's operator delete alike.
    if (!xml_MemoryAllocatorC::s_bRecordAllocations) return ::operator new[](size);
    bool carved = size <= c_LargestCarved;
    void* mem = carved ? carve(size, alignmentOf(type)) : ::operator new[](size);
    if (carved && releasedWithChunk(type)) {
        ++s_nRecords;
        return mem;
    }
    try {
        addRecord(mem, type);
    } catch (const std::bad_alloc&) {
        xml_Free(mem);  // not constructed yet
        throw;
    }
    return mem;
}

void xml_Free(void* mem) {
    // Carved memory goes back with its chunk.
    if (!inChunk(mem)) ::operator delete[](mem);
}

BooleanT xml_IsCarved(const void* mem) { return inChunk(mem); }

void xml_Record(void* mem, xml_ObjectTypeC type) {
    if (!xml_MemoryAllocatorC::s_bRecordAllocations || mem == nullptr) return;
    try {
        addRecord(mem, type);
    } catch (const std::bad_alloc&) {
        xml_FreeByKind(mem, type);
        throw;
    }
}

char* xml_StrDup(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(xml_Malloc(n, TYPE_CHAR_ARRAY));
    std::memcpy(copy, text, n);
    return copy;
}

void xml_DeleteAllMemory() {
    // Taken out first: freeing runs destructors, which record nothing.
    RecordBlock* block = s_poFirst;
    s_poFirst = s_poLast = nullptr;
    s_nRecords = 0;
    while (block != nullptr) {
        for (size_t i = 0; i < block->used; ++i)
            xml_FreeByKind(block->mems[i], static_cast<xml_ObjectTypeC>(block->types[i]));
        RecordBlock* next = block->next;
        ::operator delete(block);
        block = next;
    }
    releaseChunks();
}

int xml_RecordCount() { return static_cast<int>(s_nRecords); }
