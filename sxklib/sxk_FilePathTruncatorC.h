// Shortens a path to a width with "..." in place of what is dropped: the
// longest tail of whole components that fits after the head up to the first
// '/', else the start of the file name and its extension, else the path's
// start. Widths are in bytes; a cut never falls inside a UTF-8 sequence.
#pragma once

#include "sxklib/sxk_StringTruncatorI.h"

class sxk_FilePathTruncatorC : public sxk_StringTruncatorI {
public:
    static constexpr const char* c_sInterval = "...";
    static constexpr int c_nIntervalLength = 3;

    ~sxk_FilePathTruncatorC() override;
    // Null texts and a negative width (taken as 0) are broken invariants.
    void Truncate(const char* p_sOriginalString, char* p_sTruncatedString,
                  int p_nLength) override;

    // The shared instance, made on first use and never destroyed.
    static sxk_FilePathTruncatorC* getInstance();

private:
    static sxk_FilePathTruncatorC* s_pFilePathTruncator;
};
