#include "xmllib/EntityReader.h"

#include "xmllib/ParseException.h"
#include "xmllib/Parser.h"

EntityReader::EntityReader(std::istream& in, int l, int c, EntityReader* p, void* o)
    : line(l),
      column(c),
      prev(p),
      owner(o),
      next{0, 0},
      pos(-1),
      input(&in),
      unicode(0),
      littleendian(0) {
    int first = nextByte();
    if (first < 0xFE) {
        push(first);
        return;
    }
    int second = nextByte();
    if ((first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE)) {
        unicode = 1;
        littleendian = first == 0xFF;
        return;
    }
    push(second);
    push(first);
}

int EntityReader::nextByte() {
    std::streambuf* buf = input->rdbuf();
    if (buf == nullptr) return -1;
    int b = buf->sbumpc();
    return b == std::char_traits<char>::eof() ? -1 : (b & 0xFF);
}

int EntityReader::read() {
    int c;
    if (pos >= 0) {
        c = next[pos--];
    } else if (!unicode) {
        c = nextByte();
    } else {
        int a = nextByte();
        int b = a < 0 ? -1 : nextByte();
        if (a < 0 || b < 0) {
            c = -1;
        } else {
            c = littleendian ? (b << 8 | a) : (a << 8 | b);
        }
    }
    if (c == 10) {
        ++line;
        column = 1;
    } else {
        ++column;
    }
    return c;
}

void EntityReader::push(int c) {
    if (pos >= 1) {
        Parser::raise(new ParseException("Push-back stack overflow", line, column, owner));
        return;
    }
    next[++pos] = c;
}
