// A small self-contained MD5 digest (RFC 1321) of byte strings with a
// lower-case hexadecimal result. The tamper seal makes its cipher key from
// md5(key text); digests of files and inventory entities use MD5 instead.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

class MD5CPP {
public:
    MD5CPP();
    // The finished digest of all bytes of text.
    explicit MD5CPP(const std::string& text);

    // Starts over: nothing hashed, not finalized.
    void init();
    // Appends length bytes (at most 4294967295 per call).
    void update(const unsigned char* input, unsigned int length);
    void update(const char* input, unsigned int length);
    // Pads the message and computes the digest; a second call does nothing.
    MD5CPP& finalize();
    // The 32 lower-case hexadecimal digits, or "" before finalize.
    std::string hexdigest() const;

    friend std::ostream& operator<<(std::ostream& out, const MD5CPP& digest);

private:
    void transform(const unsigned char block[64]);
    static void decode(uint32_t* output, const unsigned char* input, unsigned int length);
    static void encode(unsigned char* output, const uint32_t* input, unsigned int length);

    bool finalized;
    unsigned char buffer[64];  // the incomplete block
    uint32_t count[2];         // message length in bits, low word first
    uint32_t state[4];         // chaining words
    unsigned char digest[16];
};

// The hexdigest of MD5CPP(text).
std::string md5(const std::string& text);
