#include <gtest/gtest.h>

#include <cstring>

#include "common/containr/HashTableC.h"

namespace {

struct ByteHashCaseT {
    const char* text;
    HashValT string_hash;
    HashValT block_hash;
};

TEST(HashTableC, ByteHashesOfKnownTexts) {
    const ByteHashCaseT cases[] = {
        {"", 0u, 0u},
        {"abcd", 0xF04B03CEu, 0x405C1009u},
        {"abcde", 0x1436827Eu, 0xEF058D01u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.string_hash, HashTableC::hashString(c.text)) << c.text;
        EXPECT_EQ(c.block_hash, HashTableC::hashBlock(c.text, std::strlen(c.text))) << c.text;
    }
}

TEST(HashTableC, StringHashStopsAtNulBlockHashDoesNot) {
    const char bytes[] = {'a', 0, 'b'};
    EXPECT_EQ(HashTableC::hashString("a"), HashTableC::hashString(bytes));
    EXPECT_NE(HashTableC::hashBlock("a", 1), HashTableC::hashBlock(bytes, 3));
    EXPECT_NE(HashTableC::hashBlock(bytes, 2), HashTableC::hashBlock(bytes, 3));
}

}  // namespace
