#include "xmllib/xml_MemoryAllocatorC.h"

#include <cstring>
#include <new>

BooleanT xml_MemoryAllocatorC::s_bRecordAllocations = 0;

std::vector<xml_Allocation>* xml_MemoryAllocatorC::list() {
    static std::vector<xml_Allocation>* s_poList = new std::vector<xml_Allocation>();
    return s_poList;
}

void xml_RecordAllocations(BooleanT on) { xml_MemoryAllocatorC::s_bRecordAllocations = on; }

namespace {

// Appends a record; throws std::bad_alloc with nothing recorded.
void addRecord(void* mem, xml_ObjectTypeC type) {
    xml_MemoryAllocatorC::list()->push_back(xml_Allocation{mem, type});
}

}  // namespace

void* xml_Malloc(size_t size, xml_ObjectTypeC type) {
    // Array memory, so that a TYPE_CHAR_ARRAY text is freed by array delete
    // and an object by its class's operator delete alike.
    void* mem = ::operator new[](size);
    if (xml_MemoryAllocatorC::s_bRecordAllocations) {
        try {
            addRecord(mem, type);
        } catch (const std::bad_alloc&) {
            xml_Free(mem);  // not constructed yet
            throw;
        }
    }
    return mem;
}

void xml_Free(void* mem) { ::operator delete[](mem); }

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
    std::vector<xml_Allocation> records;
    records.swap(*xml_MemoryAllocatorC::list());
    for (const xml_Allocation& record : records) xml_FreeByKind(record.mem, record.type);
}

int xml_RecordCount() { return static_cast<int>(xml_MemoryAllocatorC::list()->size()); }
