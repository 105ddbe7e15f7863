#include "common/file/TextReaderC.h"

#include "common/file/FileServiceErrors.h"

namespace {

constexpr size_t c_lineChunk = 128;
constexpr UCS4T c_cr = 13;
constexpr UCS4T c_lf = 10;

const StringC& lineBreaks() {
    static const StringC s_breaks("\r\n", StringC::CC_ASCII);
    return s_breaks;
}

}  // namespace

UCS4T TextReaderC::getChar() {
    StringC* s = read(1);
    UCS4T c = s == nullptr || s->isEmpty() ? 0xFFFFFFFFu : (*s)[0];
    delete s;
    return c;
}

StringC* TextReaderC::readLine() {
    StringC line;
    return readLine(line) == 0 ? new StringC(line) : nullptr;
}

// Reads in chunks of 128 characters and puts back what follows the break.
ErrorT TextReaderC::readLine(StringC& line) {
    line = StringC();
    for (;;) {
        StringC* chunk = read(c_lineChunk);
        if (chunk == nullptr) {
            return line.isEmpty() ? c_errTextEnd : 0;
        }
        ssize_t at = chunk->findAny(lineBreaks());
        if (at < 0) {
            line += *chunk;
            delete chunk;
            continue;
        }
        const size_t pos = static_cast<size_t>(at);
        line += chunk->head(pos);
        StringC rest = chunk->substr(pos + 1);
        if ((*chunk)[at] == c_cr) {
            if (rest.isEmpty()) {
                StringC* more = read(1);
                if (more != nullptr) {
                    rest = *more;
                    delete more;
                }
            }
            if (!rest.isEmpty() && rest[0] == c_lf) {
                rest = rest.substr(1);
            }
        }
        delete chunk;
        if (!rest.isEmpty()) {
            unRead(rest);
        }
        return 0;
    }
}

StringC TextReaderC::readToEnd() {
    StringC all;
    for (StringC* s = read(0x7FFFFFFF); s != nullptr; s = read(0x7FFFFFFF)) {
        all += *s;
        delete s;
    }
    return all;
}
