#include "common/cmnlib/TextLines.h"

#include <cstring>

namespace {

// Consumes the second byte of a CR LF or LF CR pair.
void skipPairedLineEnd(int first, FILE* file_p) {
    int next = getc(file_p);
    int partner = first == '\n' ? '\r' : '\n';
    if (next != partner && next != EOF) ungetc(next, file_p);
}

}  // namespace

char* Fgets(char* buf, int buf_size, FILE* file_p) {
    if (buf == nullptr || buf_size <= 0 || file_p == nullptr) return nullptr;
    int count = 0;
    while (count < buf_size - 1) {
        int c = getc(file_p);
        if (c == EOF) break;
        if (c == '\n' || c == '\r') {
            skipPairedLineEnd(c, file_p);
            buf[count++] = '\n';
            break;
        }
        buf[count++] = static_cast<char>(c);
    }
    buf[count] = '\0';
    if (ferror(file_p)) return nullptr;
    return count == 0 && buf_size > 1 ? nullptr : buf;
}

char* MakeMLList(const char** strs, int num) {
    size_t total = 1;
    for (int i = 0; i < num; ++i) total += strlen(strs[i]) + (i > 0 ? 1 : 0);
    char* list_p = new char[total];
    char* write_p = list_p;
    for (int i = 0; i < num; ++i) {
        if (i > 0) *write_p++ = '\n';
        size_t len = strlen(strs[i]);
        memcpy(write_p, strs[i], len);
        write_p += len;
    }
    *write_p = '\0';
    return list_p;
}
