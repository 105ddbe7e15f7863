// The C-string helpers.
#include "common/cmnlib/CmnString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(StrDupTest, CopiesIntoANewArray) {
  EXPECT_EQ(nullptr, StrDup(nullptr));
  const char text[] = "some text";
  char* copy_p = StrDup(text);
  ASSERT_NE(nullptr, copy_p);
  EXPECT_NE(text, copy_p);
  EXPECT_STREQ(text, copy_p);
  delete[] copy_p;
  copy_p = StrDup("");
  EXPECT_STREQ("", copy_p);
  delete[] copy_p;
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

struct CompareCaseT {
  const char* m_a;
  const char* m_b;
  int m_sign;
};

TEST(StrICmpTest, ComparesIgnoringCase) {
  const CompareCaseT cases[] = {
      {"ABC", "abd", -1}, {"abc", "ABC", 0},   {"ab", "abc", -1}, {"abc", "ab", 1},
      {"", "", 0},        {"", "a", -1},       {"Zeta", "alpha", 1}, {"a_b", "A_B", 0},
      {"[", "a", -1},
      {"Section", "SECTIONS", -1},
  };
  for (const CompareCaseT& c : cases) {
    EXPECT_EQ(c.m_sign, sign(StrICmp(c.m_a, c.m_b))) << c.m_a << " vs " << c.m_b;
  }
  // The difference of the first differing pair after mapping.
  EXPECT_EQ('c' - 'd', StrICmp("ABC", "abd"));
  EXPECT_EQ(0 - 'c', StrICmp("ab", "abc"));
}

TEST(StripTrWSpaceTest, RemovesTrailingWhiteSpaceInPlace) {
  const char* cases[][2] = {
      {"value \t\r\n", "value"}, {"  lead stays", "  lead stays"}, {"in side \n", "in side"},
      {" \t\r\n", ""},           {"", ""},                         {"x\v", "x\v"},
  };
  for (const auto& c : cases) {
    std::string buf = c[0];
    char* text_p = &buf[0];
    EXPECT_EQ(text_p, StripTrWSpace(text_p));
    EXPECT_STREQ(c[1], text_p) << '"' << c[0] << '"';
  }
  EXPECT_EQ(nullptr, StripTrWSpace(nullptr));
}

TEST(StrrpbrkTest, FindsTheLastCharacterOfTheSet) {
  char path[] = "/a/b\\c.d";
  char seps[] = "/\\";
  EXPECT_EQ(path + 4, Strrpbrk(path, seps));
  char dot[] = ".";
  EXPECT_EQ(path + 6, Strrpbrk(path, dot));
  char none[] = "xyz";
  EXPECT_EQ(nullptr, Strrpbrk(path, none));
  char empty[] = "";
  EXPECT_EQ(nullptr, Strrpbrk(empty, seps));
  EXPECT_EQ(nullptr, Strrpbrk(path, empty));
}

}  // namespace
