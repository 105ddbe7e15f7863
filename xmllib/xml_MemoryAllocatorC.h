// The allocation recorder of the validating parser and its document tree.
// While recording is on, every allocation is noted with its kind, and one
// call releases all of them, each kind freed its own way. One parse at a time
// per process: the recorder is process-wide and unguarded.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"

// The kinds of recorded allocations; the values are fixed (other libraries
// record with them).
enum xml_ObjectTypeC : int {
    TYPE_ATT_DEF = 0,
    TYPE_ATTRIBUTE = 1,
    TYPE_ATTRIBUTES = 2,
    TYPE_BIT_SET = 3,
    TYPE_BIT_SET_ARRAY = 4,
    TYPE_CHAR = 5,
    TYPE_CHAR_ARRAY = 6,
    TYPE_CHOICE = 7,
    TYPE_CLOSURE = 8,
    TYPE_CONTENT_MODEL = 9,
    TYPE_CONTEXT = 10,
    TYPE_DOCUMENT = 11,
    TYPE_ELEMENT_DECL = 12,
    TYPE_ELEMENT_FACTORY_IMPL = 13,
    TYPE_ELEMENT_IMPL = 14,
    TYPE_ELEMENT_VECTOR_ENUM = 15,
    TYPE_ENTITY = 16,
    TYPE_ENTITY_READER = 17,
    TYPE_ENUM_WRAPPER = 18,
    TYPE_ID_CHECK = 19,
    TYPE_INT = 20,
    TYPE_INT_ARRAY = 21,
    TYPE_ISTRTREAM = 22,
    TYPE_MAP_BIT_SET_INT = 23,
    TYPE_NAME = 24,
    TYPE_NAME_ARRAY = 25,
    TYPE_NAME_TO_VALUE_ENUM = 26,
    TYPE_NODE = 27,
    TYPE_NOTATION = 28,
    TYPE_OSTREAM = 29,
    TYPE_PARSE_EXCEPTION = 30,
    TYPE_PARSER = 31,
    TYPE_SEQUENCE = 32,
    TYPE_TERMINAL = 33,
    TYPE_URL = 34,
    TYPE_VECTOR_BIT_SET_PTR = 35
};

class xml_MemoryAllocatorC {
public:
    static BooleanT s_bRecordAllocations;
};

// Switches recording on or off.
void xml_RecordAllocations(BooleanT on);
// size bytes from the array allocator (never null: throws std::bad_alloc),
// recorded with type while recording is on. Free what is not recorded with
// xml_Free.
void* xml_Malloc(size_t size, xml_ObjectTypeC type);
// Frees memory of xml_Malloc (the class deallocation operators use it).
// Memory handed out while recording goes back only with xml_DeleteAllMemory.
void xml_Free(void* mem);
// True when mem was handed out by xml_Malloc while recording (it is released
// with the other recorded memory, never on its own).
BooleanT xml_IsCarved(const void* mem);
// Records an allocation made elsewhere, when recording is on. A record that
// cannot be made frees mem by its kind and throws std::bad_alloc.
void xml_Record(void* mem, xml_ObjectTypeC type);
// Null for null; otherwise a TYPE_CHAR_ARRAY copy from xml_Malloc.
char* xml_StrDup(const char* text);
// Releases every recorded allocation; recording stays as it was.
void xml_DeleteAllMemory();
// The number of allocations recorded since the last release (for the tests).
int xml_RecordCount();

// Frees one allocation by its kind; an unknown kind is a broken invariant
// ("FALSE") and frees nothing.
void xml_FreeByKind(void* mem, xml_ObjectTypeC type);

// The allocation operators of a recorded class.
#define XML_RECORDED(kind)                                                    \
    static void* operator new(size_t size) { return xml_Malloc(size, kind); } \
    static void operator delete(void* mem) { xml_Free(mem); }                 \
    static void* operator new(size_t, void* at) { return at; }                \
    static void operator delete(void*, void*) {}
