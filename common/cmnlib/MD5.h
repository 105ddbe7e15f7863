// MD5 message digests (RFC 1321) of byte strings and whole files, as 16
// bytes or as 32 lower-case hexadecimal characters.
#pragma once

#include <cstdint>

typedef uint32_t MD5_ULongT;

enum MD5RetCodeT {
    MD5_SUCCESS = 0,
    MD5_COULD_NOT_OPEN_FILE = 1,
};

// The state of one digest computation.
class MD5 {
public:
    MD5();

    // Starts a new digest: the initial chaining words, length and buffer cleared.
    void Initial();
    // Adds length bytes.
    void Update(const unsigned char* bytes, unsigned long length);
    // Pads, appends the length and processes the last block(s); the chaining
    // words then hold the digest. A later Update continues from this state.
    void Final();
    // The 16 digest bytes into out.
    void Binary(unsigned char* out) const;
    // The digest as 32 lower-case hexadecimal digits and a zero into out (33 bytes).
    void Hex(char* out) const;
    // Compresses one 64-byte block given as 16 little-endian words.
    void do_block(MD5_ULongT* block);
    // The compression function of RFC 1321 alone: folds one block of 16
    // little-endian words into the four chaining words.
    static void Compress(MD5_ULongT state[4], const MD5_ULongT block[16]);

    // Adds the bytes of the whole file, opened with a shared record lock
    // without waiting; MD5_COULD_NOT_OPEN_FILE when it cannot be opened or
    // read (then without Final). Leaves nothing in the error buffer.
    MD5RetCodeT CalcFile(const char* path);

    // A fresh digest of the file into out (16 bytes, or 33 for the hex form).
    // out is written in every case; after a failure it holds no digest.
    static MD5RetCodeT BinaryMD5(const char* path, unsigned char* out);
    static MD5RetCodeT HexMD5(const char* path, char* out);

private:
    void addBytes(const unsigned char* bytes, unsigned long length);

    MD5_ULongT A, B, C, D;  // chaining words
    MD5_ULongT Nl, Nh;      // message length in bits, low and high word
    MD5_ULongT data[16];    // the block being filled
    int num;                // bytes in data
};
