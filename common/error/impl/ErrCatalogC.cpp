#include "common/error/impl/ErrCatalogC.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error/api/LocaleI.h"
#include "common/string/api/Sys8C.h"

namespace {

// Reads exactly n bytes at off; false on a failure or a short read.
bool readAt(int fd, void* buf, size_t n, off_t off) {
    char* p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t got = pread(fd, p, n, off);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        p += got;
        n -= static_cast<size_t>(got);
        off += got;
    }
    return true;
}

U16BitT bigEndian16(const unsigned char* p) {
    return static_cast<U16BitT>((p[0] << 8) | p[1]);
}

U32BitT bigEndian32(const unsigned char* p) {
    return (static_cast<U32BitT>(p[0]) << 24) | (static_cast<U32BitT>(p[1]) << 16) |
           (static_cast<U32BitT>(p[2]) << 8) | static_cast<U32BitT>(p[3]);
}

}  // namespace

ErrCatalogC::ErrCatalogC(StringC p_catpath)
    : catpath(p_catpath), catd(-1), nummsg(0), m_fileSize(0) {
    if (catpath.find(StringC("%L", "ascii"), -1) >= 0) {
        openPattern();
    } else if (!catpath.isEmpty()) {
        catd = opencat(catpath);
    }
    if (catd >= 0) {
        readHeader();
    }
}

ErrCatalogC::~ErrCatalogC() {
    if (catd >= 0) {
        close(catd);
    }
}

void ErrCatalogC::openPattern() {
    LocaleIdT lcid;
    LocaleRegionI* region = getLocale(lcid)->region(2);
    StringC lang3, lang2, country;
    if (region != nullptr) {
        lang3 = region->lang3().asLower();
        lang2 = region->lang2().asLower();
        country = region->country().asLower();
    }
    StringC names[5];
    candidateNames(catpath, lang3, lang2, country, names);
    for (const StringC& name : names) {
        catd = opencat(name);
        if (catd >= 0) {
            return;
        }
    }
}

int ErrCatalogC::opencat(StringC filename) {
    Sys8C name(filename);
    int fd;
    do {
        fd = open(name.value(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void ErrCatalogC::readHeader() {
    unsigned char header[c_errCatalogHeaderSize];
    struct stat st;
    bool usable = fstat(catd, &st) == 0 && S_ISREG(st.st_mode) &&
                  readAt(catd, header, sizeof(header), 0) &&
                  memcmp(header, c_errCatalogMagic, sizeof(c_errCatalogMagic)) == 0;
    if (usable) {
        // The whole index must lie inside the file.
        U32BitT count = bigEndian32(header + 8);
        unsigned long long indexEnd =
            c_errCatalogHeaderSize + static_cast<unsigned long long>(count) * c_errCatalogEntrySize;
        usable = indexEnd <= static_cast<unsigned long long>(st.st_size);
        if (usable) {
            nummsg = static_cast<long>(count);
            m_fileSize = st.st_size;
        }
    }
    if (!usable) {
        close(catd);
        catd = -1;
    }
}

bool ErrCatalogC::findEntry(ErrorT err, U32BitT& offset, U32BitT& length) const {
    const U32BitT set = errSet(err);
    const U32BitT number = errNumber(err);
    long lo = 0;
    long hi = nummsg - 1;
    while (lo <= hi) {
        long mid = lo + (hi - lo) / 2;
        unsigned char e[c_errCatalogEntrySize];
        off_t at = static_cast<off_t>(c_errCatalogHeaderSize + c_errCatalogEntrySize * mid);
        if (!readAt(catd, e, sizeof(e), at)) {
            return false;
        }
        U32BitT eSet = bigEndian16(e);
        U32BitT eNumber = bigEndian32(e + 4);
        if (eSet == set && eNumber == number) {
            length = bigEndian16(e + 2);
            offset = bigEndian32(e + 8);
            return true;
        }
        if (eSet < set || (eSet == set && eNumber < number)) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return false;
}

char* ErrCatalogC::getMessage(ErrorT err) {
    if (catd < 0 || !errIsCatalogued(err)) {
        return nullptr;
    }
    U32BitT offset = 0;
    U32BitT length = 0;
    if (!findEntry(err, offset, length) ||
        static_cast<off_t>(offset) + static_cast<off_t>(length) > m_fileSize) {
        return nullptr;
    }
    std::unique_ptr<char[]> text(new char[length + 1]);
    if (!readAt(catd, text.get(), length, static_cast<off_t>(offset))) {
        return nullptr;
    }
    text[length] = '\0';
    return text.release();
}

StringC ErrCatalogC::getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                                const char* style) {
    sev = ERR_SEV_ERROR;
    std::unique_ptr<char[]> raw(getMessage(err));
    if (raw) {
        return selectStyle(raw.get(), sev, style);
    }
    if (def_str == nullptr || *def_str == '\0') {
        return StringC();
    }
    std::string copy(def_str);
    return selectStyle(&copy[0], sev, style);
}

ErrorT ErrCatalogC::setUserLevel(StringC p_userLevel) {
    userLevel = p_userLevel;
    return 0;
}
