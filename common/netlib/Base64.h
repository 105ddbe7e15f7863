// Base64: RFC 4648 text with the standard alphabet and "=" padding, written
// and read as one line.
#pragma once

// Static operations only. Results of Encode and Decode are new[] buffers
// that the caller deletes with delete[].
class Base64 {
  public:
    // len bytes of sInput (len -1: the NUL-terminated text sInput) as a
    // NUL-terminated text of 4 * ((len + 2) / 3) characters.
    static char* Encode(const char* sInput, int len);

    // The bytes of the NUL-terminated text sInput, followed by a NUL that is
    // not counted; *len receives the number of bytes. The text is read in
    // groups of four characters; characters outside the alphabet (blanks,
    // line breaks) are not skipped but count as the value 0, and "=" ends
    // only the significant part of its own group. Never fails.
    static char* Decode(const char* sInput, int* len);

    // The alphabet character of a 6-bit value; NUL above 63.
    static char Encode64(unsigned char uc);
    // The 6-bit value of an alphabet character; 0 for any other character.
    static unsigned char Decode64(char c);

    // Decodes the group of up to four characters at sInput (stopping at a NUL
    // or "=") into sOut, which receives up to three bytes and a NUL (four
    // bytes of room); *num receives the number of bytes obtained, 0 when the
    // group has fewer than two significant characters.
    static void Decode64Block(const char* sInput, int* num, char* sOut);
};
