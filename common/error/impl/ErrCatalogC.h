// Reader of a binary message catalogue file: result codes to message-text
// records.
//
// File layout (integers unsigned, big-endian): the magic "dorvacat" (8
// bytes), the number of index entries (4), then the index entries of 12
// bytes, sorted by set and then number: set (2), text length (2), number (4),
// text offset from the start of the file (4). A text is one UTF-8 record
// without terminator. Every offset and length is checked against the file's
// size: a file whose index does not fit is not used, a text that does not
// fit is not found.
#pragma once

#include <sys/types.h>

#include "common/error/api/ErrCatalogI.h"
#include "common/string/api/BasicTypes.h"

constexpr char c_errCatalogMagic[8] = {'d', 'o', 'r', 'v', 'a', 'c', 'a', 't'};
constexpr size_t c_errCatalogHeaderSize = 12;
constexpr size_t c_errCatalogEntrySize = 12;

class ErrCatalogC : public ErrCatalogI {
public:
    // Opens the file at p_catpath, trying locale-specific names where it
    // holds "%L". Without a usable file the catalogue finds nothing.
    explicit ErrCatalogC(StringC p_catpath);
    ~ErrCatalogC() override;
    ErrCatalogC(const ErrCatalogC&) = delete;
    ErrCatalogC& operator=(const ErrCatalogC&) = delete;

    StringC getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                       const char* style) override;
    ErrorT setUserLevel(StringC p_userLevel) override;

    // The raw record of err as a new terminated byte string that the caller
    // frees with delete[]; null when not found or on a read failure.
    char* getMessage(ErrorT err);

    // The descriptor of filename opened read-only, or -1.
    static int opencat(StringC filename);
    static StringC checkTypes(StringC msg, const char* def_str) {
        (void)def_str;
        return msg;
    }

    // Record selection on a message-text record (plain, brace or record
    // form); text is a private copy. Sets severity and returns the visible
    // text, decoded as UTF-8.
    static StringC selectStyle(char* text, ErrSevT& severity, const char* style);
    // Reads severity letters from cursor up to 0x01, '}' (and one space or
    // tab after it) or the end; an uppercase letter makes the next severity
    // letter count only if userLevel holds it.
    static ErrSevT extractSeverity(char*& cursor, StringC userLevel);

    // The file names tried for a "%L" pattern, in order, from the locale's
    // lower-cased names.
    static void candidateNames(const StringC& pattern, const StringC& lang3,
                               const StringC& lang2, const StringC& country,
                               StringC (&names)[5]);

    StringC catpath;
    StringC userLevel;
    int catd;
    long nummsg;

private:
    void openPattern();
    void readHeader();
    bool findEntry(ErrorT err, U32BitT& offset, U32BitT& length) const;

    off_t m_fileSize;
};
