// A character source over an input stream with a two-place push-back stack.
// A byte-order mark FE FF or FF FE makes it read UTF-16 code units in that
// order; otherwise it reads bytes 0 to 255. -1 is the end of the input.
#pragma once

#include <istream>

#include "xmllib/xml_MemoryAllocatorC.h"

class EntityReader {
public:
    XML_RECORDED(TYPE_ENTITY_READER)

    // owner: the parser for the document, or the Entity whose text is read.
    // input must outlive the reader.
    EntityReader(std::istream& input, int line, int column, EntityReader* prev, void* owner);
    EntityReader(const EntityReader&) = delete;
    EntityReader& operator=(const EntityReader&) = delete;
    virtual ~EntityReader() {}

    // The next character; counts lines and columns.
    int read();
    // Pushes c back (any int, so 0xFF stays a character). A third pushed
    // character is dropped and recorded as the parser's error.
    void push(int c);

    int line;
    int column;
    EntityReader* prev;
    void* owner;
    int next[2];
    int pos;
    std::istream* input;
    BooleanT unicode;
    BooleanT littleendian;

private:
    int nextByte();
};
