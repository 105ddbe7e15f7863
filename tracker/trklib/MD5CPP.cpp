#include "tracker/trklib/MD5CPP.h"

#include <cstring>

#include "common/cmnlib/MD5.h"

MD5CPP::MD5CPP() { init(); }

MD5CPP::MD5CPP(const std::string& text) {
    init();
    update(text.data(), static_cast<unsigned int>(text.size()));
    finalize();
}

void MD5CPP::init() {
    finalized = false;
    std::memset(buffer, 0, sizeof buffer);
    count[0] = 0;
    count[1] = 0;
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    std::memset(digest, 0, sizeof digest);
}

void MD5CPP::update(const unsigned char* input, unsigned int length) {
    unsigned int index = count[0] / 8 % 64;
    if ((count[0] += length << 3) < (length << 3)) count[1]++;
    count[1] += length >> 29;

    const unsigned int firstpart = 64 - index;
    unsigned int i = 0;
    if (length >= firstpart) {
        std::memcpy(&buffer[index], input, firstpart);
        transform(buffer);
        for (i = firstpart; length - i >= 64; i += 64) transform(&input[i]);
        index = 0;
    }
    if (length > i) std::memcpy(&buffer[index], &input[i], length - i);
}

void MD5CPP::update(const char* input, unsigned int length) {
    update(reinterpret_cast<const unsigned char*>(input), length);
}

MD5CPP& MD5CPP::finalize() {
    static const unsigned char padding[64] = {0x80};
    if (finalized) return *this;
    unsigned char bits[8];
    encode(bits, count, 8);
    const unsigned int index = count[0] / 8 % 64;
    const unsigned int padLen = index < 56 ? 56 - index : 120 - index;
    update(padding, padLen);
    update(bits, 8);
    encode(digest, state, 16);
    std::memset(buffer, 0, sizeof buffer);
    count[0] = 0;
    count[1] = 0;
    finalized = true;
    return *this;
}

std::string MD5CPP::hexdigest() const {
    if (!finalized) return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = digits[digest[i] >> 4];
        text[2 * i + 1] = digits[digest[i] & 0xF];
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const MD5CPP& digest) {
    return out << digest.hexdigest();
}

void MD5CPP::transform(const unsigned char block[64]) {
    uint32_t words[16];
    decode(words, block, 64);
    MD5::Compress(state, words);
}

void MD5CPP::decode(uint32_t* output, const unsigned char* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4)
        output[i] = uint32_t(input[j]) | uint32_t(input[j + 1]) << 8 |
                    uint32_t(input[j + 2]) << 16 | uint32_t(input[j + 3]) << 24;
}

void MD5CPP::encode(unsigned char* output, const uint32_t* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<unsigned char>(input[i]);
        output[j + 1] = static_cast<unsigned char>(input[i] >> 8);
        output[j + 2] = static_cast<unsigned char>(input[i] >> 16);
        output[j + 3] = static_cast<unsigned char>(input[i] >> 24);
    }
}

std::string md5(const std::string& text) { return MD5CPP(text).hexdigest(); }
