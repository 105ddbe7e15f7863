// Shortens a display string to a width.
#pragma once

class sxk_StringTruncatorI {
public:
    virtual ~sxk_StringTruncatorI() {}
    // Writes into p_sTruncatedString (at least p_nLength + 1 bytes) a version
    // of p_sOriginalString at most p_nLength bytes long, always terminated.
    virtual void Truncate(const char* p_sOriginalString, char* p_sTruncatedString,
                          int p_nLength) = 0;
};
