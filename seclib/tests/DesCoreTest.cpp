// The DES core against the FIPS 81 / SP 800-17 vectors and the openssl tool.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "seclib/sec_DesCore.h"
#include "seclib/tests/SecTestSupport.h"

namespace {

using sectest::hex;
using sectest::unhex;

// Each call sets up a fresh state for one key and one direction. The blocks are transformed in
// place and independently of each other, which is ECB; a tail of fewer than eight bytes would come
// back unchanged.
std::string run(const std::string& key, const std::string& data, sec_DesModeE mode) {
    sec_DesStateT* state = sec_DesNewState();
    sec_DesSetKey(state, reinterpret_cast<const unsigned char*>(key.data()), mode);
    std::string out = data;
    for (size_t at = 0; at + 8 <= out.size(); at += 8) {
        sec_DesBlock(state, reinterpret_cast<unsigned char*>(&out[at]));
    }
    sec_DesFreeState(state);
    return out;
}

struct VectorT {
    const char* m_key;
    const char* m_plain;
    const char* m_cipher;
};

// The last row differs from the third only in the lowest bit of each key byte. DES leaves those
// bits out of its 56 key bits, so the cipher text is the same.
const VectorT c_vectors[] = {
    {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},  // FIPS 81
    {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},  // SP 800-17 A.1
    {"0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
    {"8001010101010101", "0000000000000000", "95a8d72813daa94d"},  // SP 800-17 A.2
    {"0101010101010102", "0000000000000000", "869efd7f9f265a09"},
    // Parity bits are ignored.
    {"0000000000000000", "8000000000000000", "95f8a5e5dd31d900"},
};

TEST(DesCoreTest, KnownAnswers) {
    for (const VectorT& v : c_vectors) {
        EXPECT_EQ(v.m_cipher, hex(run(unhex(v.m_key), unhex(v.m_plain), sec_DesEncrypt)))
            << v.m_key;
        EXPECT_EQ(v.m_plain, hex(run(unhex(v.m_key), unhex(v.m_cipher), sec_DesDecrypt)))
            << v.m_key;
    }
}

TEST(DesCoreTest, AgreesWithTheTool) {
    // The fixed seed gives the same keys and data on each run, so a failure can be repeated.
    std::mt19937 rng(46);
    for (int i = 0; i < 8; ++i) {
        std::string key(8, '\0'), data(64 * 8, '\0');
        for (char& c : key) c = static_cast<char>(rng());
        for (char& c : data) c = static_cast<char>(rng());
        const std::string expected =
            sectest::openssl({"enc", "-des-ecb", "-nopad", "-provider", "legacy", "-provider",
                              "default", "-K", hex(key)},
                             data);
        EXPECT_EQ(hex(expected), hex(run(key, data, sec_DesEncrypt))) << hex(key);
        // Decrypts the tool's output, not that of run, so an error that cancels out between the
        // two directions still shows.
        EXPECT_EQ(hex(data), hex(run(key, expected, sec_DesDecrypt))) << hex(key);
    }
}

TEST(DesCoreTest, StatesCopyAndStartZeroed) {
    sec_DesStateT* a = sec_DesNewState();
    for (uint64_t w : a->m_words) EXPECT_EQ(0u, w);
    sec_DesSetKey(a, reinterpret_cast<const unsigned char*>("\x01\x23\x45\x67\x89\xab\xcd\xef"),
                  sec_DesEncrypt);
    sec_DesStateT* b = sec_DesNewState();
    // b receives its key schedule only through this copy; the cipher text of the first vector then
    // shows that the copy is complete.
    sec_DesCopyState(b, a);
    std::string block = unhex("4e6f772069732074");
    sec_DesBlock(b, reinterpret_cast<unsigned char*>(&block[0]));
    EXPECT_EQ("3fa40e8a984d4815", hex(block));
    sec_DesFreeState(a);
    sec_DesFreeState(b);
    // A null state must be accepted as well.
    sec_DesFreeState(nullptr);
}

}  // namespace
