#include "common/cmnlib/MD5.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const size_t c_fileChunk = 16384;
// Record locks of the open file description, as the file streams take them.
#if defined(F_OFD_SETLK)
const int c_lockNoWait = F_OFD_SETLK;
#else
const int c_lockNoWait = F_SETLK;
#endif

// Sines and rotations of RFC 1321, one row per round.
const MD5_ULongT c_sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
const int c_shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline MD5_ULongT rotateLeft(MD5_ULongT x, int s) { return (x << s) | (x >> (32 - s)); }

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define MD5_LITTLE_ENDIAN_HOST 1
#else
inline MD5_ULongT loadLittleEndian(const unsigned char* p) {
    return MD5_ULongT(p[0]) | MD5_ULongT(p[1]) << 8 | MD5_ULongT(p[2]) << 16 |
           MD5_ULongT(p[3]) << 24;
}
#endif

// One step: a becomes b + ((a + x + t + f) <<< s), and the words rotate.
// ahead is the part of the sum known before b (a, x, t and whatever of f does
// not need b), onB the part that waits for b: the chain through b stays short.
inline void step(MD5_ULongT& a, MD5_ULongT& b, MD5_ULongT& c, MD5_ULongT& d, MD5_ULongT ahead,
                 MD5_ULongT onB, int s) {
    MD5_ULongT next = b + rotateLeft(ahead + onB, s);
    a = d;
    d = c;
    c = b;
    b = next;
}

// Reads up to size bytes, retrying when interrupted.
ssize_t readSome(int fd, unsigned char* buffer, size_t size) {
    ssize_t got;
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// The file open for reading under a shared whole-file record lock taken
// without waiting, or -1.
int openShared(const char* path) {
    int fd;
    do {
        fd = open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    int locked;
    do {
        locked = fcntl(fd, c_lockNoWait, &lock);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return fd;
    close(fd);
    return -1;
}

}  // namespace

MD5::MD5() { Initial(); }

void MD5::Initial() {
    A = 0x67452301;
    B = 0xefcdab89;
    C = 0x98badcfe;
    D = 0x10325476;
    Nl = 0;
    Nh = 0;
    for (MD5_ULongT& word : data) word = 0;
    num = 0;
}

void MD5::Update(const unsigned char* bytes, unsigned long length) {
    if (length == 0) return;
    uint64_t bits = (uint64_t(Nh) << 32 | Nl) + (uint64_t(length) << 3);
    Nl = MD5_ULongT(bits);
    Nh = MD5_ULongT(bits >> 32);
    addBytes(bytes, length);
}

// Adds bytes to the block without counting them in the length.
void MD5::addBytes(const unsigned char* bytes, unsigned long length) {
#if defined(MD5_LITTLE_ENDIAN_HOST)
    // The block's words lie in memory as their little-endian bytes: the
    // bytes are copied in as they stand.
    unsigned char* block = reinterpret_cast<unsigned char*>(data);
    while (length > 0) {
        const unsigned long room = static_cast<unsigned long>(64 - num);
        const unsigned long take = length < room ? length : room;
        std::memcpy(block + num, bytes, take);
        num += static_cast<int>(take);
        bytes += take;
        length -= take;
        if (num == 64) {
            do_block(data);
            num = 0;
        }
    }
#else
    while (num != 0 && length > 0) {
        int shift = (num & 3) * 8;
        MD5_ULongT& word = data[num >> 2];
        word = (shift == 0 ? 0 : word) | MD5_ULongT(*bytes++) << shift;
        --length;
        if (++num == 64) {
            do_block(data);
            num = 0;
        }
    }
    MD5_ULongT block[16];
    for (; length >= 64; length -= 64, bytes += 64) {
        for (int i = 0; i < 16; ++i) block[i] = loadLittleEndian(bytes + 4 * i);
        do_block(block);
    }
    for (; length > 0; --length) {
        int shift = (num & 3) * 8;
        MD5_ULongT& word = data[num >> 2];
        word = (shift == 0 ? 0 : word) | MD5_ULongT(*bytes++) << shift;
        ++num;
    }
#endif
}

void MD5::Final() {
    static const unsigned char padding[64] = {0x80};
    addBytes(padding, num < 56 ? 56 - num : 120 - num);
    data[14] = Nl;
    data[15] = Nh;
    do_block(data);
    num = 0;
}

void MD5::Binary(unsigned char* out) const {
    const MD5_ULongT words[4] = {A, B, C, D};
    for (int i = 0; i < 16; ++i) out[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
}

void MD5::Hex(char* out) const {
    static const char digits[] = "0123456789abcdef";
    unsigned char bytes[16];
    Binary(bytes);
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0xF];
    }
    out[32] = '\0';
}

void MD5::do_block(MD5_ULongT* block) {
    MD5_ULongT state[4] = {A, B, C, D};
    Compress(state, block);
    A = state[0];
    B = state[1];
    C = state[2];
    D = state[3];
}

void MD5::Compress(MD5_ULongT state[4], const MD5_ULongT block[16]) {
    const MD5_ULongT* x = block;
    MD5_ULongT a = state[0], b = state[1], c = state[2], d = state[3];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        step(a, b, c, d, a + x[i] + c_sines[i], d ^ (b & (c ^ d)), c_shifts[0][i & 3]);
    // (b & d) | (c & ~d): the two halves share no bit, so they add.
#pragma GCC unroll 16
    for (int i = 16; i < 32; ++i)
        step(a, b, c, d, a + x[(5 * i + 1) & 15] + c_sines[i] + (c & ~d), b & d, c_shifts[1][i & 3]);
#pragma GCC unroll 16
    for (int i = 32; i < 48; ++i)
        step(a, b, c, d, a + x[(3 * i + 5) & 15] + c_sines[i], b ^ (c ^ d), c_shifts[2][i & 3]);
#pragma GCC unroll 16
    for (int i = 48; i < 64; ++i)
        step(a, b, c, d, a + x[(7 * i) & 15] + c_sines[i], c ^ (b | ~d), c_shifts[3][i & 3]);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

MD5RetCodeT MD5::CalcFile(const char* path) {
    int fd = openShared(path);
    if (fd < 0) return MD5_COULD_NOT_OPEN_FILE;
    unsigned char chunk[c_fileChunk];
    ssize_t got;
    while ((got = readSome(fd, chunk, sizeof chunk)) > 0)
        Update(chunk, static_cast<unsigned long>(got));
    close(fd);
    if (got < 0) return MD5_COULD_NOT_OPEN_FILE;
    Final();
    return MD5_SUCCESS;
}

MD5RetCodeT MD5::BinaryMD5(const char* path, unsigned char* out) {
    MD5 digest;
    MD5RetCodeT result = digest.CalcFile(path);
    digest.Binary(out);
    return result;
}

MD5RetCodeT MD5::HexMD5(const char* path, char* out) {
    MD5 digest;
    MD5RetCodeT result = digest.CalcFile(path);
    digest.Hex(out);
    return result;
}
