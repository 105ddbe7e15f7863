#include "common/xmlbind/XmlBindFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"
#include "common/string/api/UTF8C.h"
#include "common/xmlbind/XmlBinderC.h"

namespace {

constexpr size_t c_blockSize = 64 * 1024;

// The UTF-8 byte-order mark, and the UTF-8 form of U+FFFE.
bool startsWithMark(const char* block, size_t n) {
    return n >= 3 && (std::memcmp(block, "\xEF\xBB\xBF", 3) == 0 ||
                      std::memcmp(block, "\xEF\xBF\xBE", 3) == 0);
}

ErrorT systemFailure() { return errno != 0 ? errnoResult(errno) : errnoResult(EIO); }

// The file at path for reading when it is a regular file; a pipe or a
// device is not waited on (opened without blocking, then refused with
// EINVAL; a folder with EISDIR). Null with errno set otherwise.
FILE* openRegular(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    int problem = 0;
    if (fstat(fd, &st) != 0) {
        problem = errno;
    } else if (!S_ISREG(st.st_mode)) {
        problem = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        problem = errno;
    }
    FILE* fp = problem == 0 ? fdopen(fd, "r") : nullptr;
    if (fp == nullptr) {
        if (problem == 0) problem = errno;
        close(fd);
        errno = problem;
    }
    return fp;
}

// Feeds every block of fp to binder: 0 or the first failure.
ErrorT feed(FILE* fp, XmlBinderC& binder, char* block) {
    bool first = true;
    for (;;) {
        errno = 0;
        const size_t got = fread(block, 1, c_blockSize, fp);
        if (ferror(fp)) {
            return systemFailure();
        }
        if (got == 0) {
            return 0;
        }
        const size_t skip = first && startsWithMark(block, got) ? 3 : 0;
        first = false;
        const ErrorT err = binder.parseText(block + skip, got - skip, false);
        if (err != 0) {
            return err;
        }
    }
}

}  // namespace

namespace {

void zeroPlace(long* line, long* column) {
    if (line != nullptr) *line = 0;
    if (column != nullptr) *column = 0;
}

// The document of fp, which stays open.
ErrorT bindStream(FILE* fp, XmlDocTypeHandlerI* handler, BooleanT expand, XmlDocumentI** doc, long* line,
                  long* column) {
    // Large blocks: each call into the parser counts the lines of what it
    // was given and copies a token cut at the block's end. A read of a
    // whole block goes past stdio's own buffer.
    std::vector<char> block(c_blockSize);
    XmlBinderC binder(handler, expand, "");
    ErrorT err = feed(fp, binder, block.data());
    if (err == 0) {
        err = binder.parseText(block.data(), 0, true);
    }
    if (err == 0) {
        *doc = binder.document();
        return 0;
    }
    if (line != nullptr) {
        *line = binder.getCurrentLineNumber();
    }
    if (column != nullptr) {
        *column = binder.getCurrentColumnNumber();
    }
    return err;
}

}  // namespace

ErrorT XmlBindFile(const FileNameC* file, XmlDocTypeHandlerI* handler, BooleanT expand,
                   XmlDocumentI** doc, long* line, long* column) {
    zeroPlace(line, column);
    if (file == nullptr || doc == nullptr) {
        CMN_ASSERT_MSG(file != nullptr, "file != 0");
        CMN_ASSERT_MSG(doc != nullptr, "doc_pp != 0");
        return c_errNoOutPointer;
    }
    const UTF8C path(file->getPath());
    errno = 0;
    FILE* fp = openRegular(reinterpret_cast<const char*>(path.value()));
    if (fp == nullptr) {
        return systemFailure();
    }
    const ErrorT err = bindStream(fp, handler, expand, doc, line, column);
    fclose(fp);
    return err;
}

ErrorT XmlBindDescriptor(int p_Fd, XmlDocTypeHandlerI* handler, BooleanT expand, XmlDocumentI** doc, long* line,
                         long* column) {
    zeroPlace(line, column);
    if (p_Fd < 0 || doc == nullptr) {
        CMN_ASSERT_MSG(p_Fd >= 0, "fd >= 0");
        CMN_ASSERT_MSG(doc != nullptr, "doc_pp != 0");
        return c_errNoOutPointer;
    }
    errno = 0;
    const int own = fcntl(p_Fd, F_DUPFD_CLOEXEC, 0);
    FILE* fp = own >= 0 ? fdopen(own, "r") : nullptr;
    if (fp == nullptr) {
        const ErrorT err = systemFailure();
        if (own >= 0) close(own);
        return err;
    }
    const ErrorT err = bindStream(fp, handler, expand, doc, line, column);
    fclose(fp);
    return err;
}
