// Base and directory names and path clean-up.
#include "common/cmnlib/CmnPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<char> buffer(const char* text, size_t extra = 2) {
  std::vector<char> buf(text, text + strlen(text) + 1);
  buf.resize(buf.size() + extra, 'Z');
  return buf;
}

TEST(BaseNamePTest, PointsAfterTheLastSlash) {
  char path[] = "/usr/lib/x.so";
  EXPECT_EQ(path + 9, BaseNameP(path));
  char plain[] = "name";
  EXPECT_EQ(plain, BaseNameP(plain));
  char dir[] = "/usr/";
  EXPECT_STREQ("", BaseNameP(dir));
}

struct BaseNameCaseT {
  const char* m_in;
  const char* m_suffix;
  const char* m_result;
};

TEST(BaseNameTest, LastComponentInPlaceAndCopied) {
  const BaseNameCaseT cases[] = {
      {"/usr/lib/", nullptr, "lib"}, {"/usr/lib", nullptr, "lib"}, {"x.ini", ".ini", "x"},
      {".ini", ".ini", ""},          {"ini", ".ini", "ini"},       {"/a/b.ini//", ".ini", "b"},
      {"lib", nullptr, "lib"},       {"/", nullptr, ""},           {"", nullptr, ""},
      {"a.ini.bak", ".ini", "a.ini.bak"},
  };
  for (const BaseNameCaseT& c : cases) {
    SCOPED_TRACE(c.m_in);
    std::vector<char> suffix =
        c.m_suffix != nullptr ? buffer(c.m_suffix, 0) : std::vector<char>();
    char* suffix_p = c.m_suffix != nullptr ? suffix.data() : nullptr;

    std::vector<char> in = buffer(c.m_in);
    EXPECT_EQ(in.data(), BaseName(in.data(), nullptr, suffix_p));
    EXPECT_STREQ(c.m_result, in.data());

    std::vector<char> same = buffer(c.m_in);
    EXPECT_EQ(same.data(), BaseName(same.data(), same.data(), suffix_p));
    EXPECT_STREQ(c.m_result, same.data());

    std::vector<char> source = buffer(c.m_in);
    std::vector<char> out(source.size(), 'Z');
    EXPECT_EQ(out.data(), BaseName(source.data(), out.data(), suffix_p));
    EXPECT_STREQ(c.m_result, out.data());
    EXPECT_STREQ(c.m_in, source.data());
  }
}

struct DirNameCaseT {
  const char* m_in;
  const char* m_result;
};

TEST(DirNameTest, DirectoryPartInPlaceAndCopied) {
  const DirNameCaseT cases[] = {
      {"/usr/lib", "/usr/"}, {"/usr/lib/", "/usr/"}, {"lib", "."},   {"/", "/"},
      {"/usr", "/"},         {"a/b", "a/"},          {"lib/", "."},  {"//", "/"},
      {"a//b", "a//"},       {"/a/b//", "/a/"},
  };
  for (const DirNameCaseT& c : cases) {
    SCOPED_TRACE(c.m_in);
    std::vector<char> in = buffer(c.m_in);
    EXPECT_EQ(in.data(), DirName(in.data(), nullptr));
    EXPECT_STREQ(c.m_result, in.data());

    std::vector<char> source = buffer(c.m_in);
    std::vector<char> out(source.size(), 'Z');
    EXPECT_EQ(out.data(), DirName(source.data(), out.data()));
    EXPECT_STREQ(c.m_result, out.data());
    EXPECT_STREQ(c.m_in, source.data());

    std::vector<char> twin = buffer(c.m_in);
    std::vector<char> twin_out(twin.size(), 'Z');
    EXPECT_EQ(twin_out.data(), DirFileName(twin.data(), twin_out.data()));
    EXPECT_STREQ(c.m_result, twin_out.data());
  }
}

TEST(DirNameTest, EmptyAndNull) {
  EXPECT_EQ(nullptr, DirName(nullptr, nullptr));
  char empty[1] = "";
  EXPECT_EQ(nullptr, DirName(empty, nullptr));
  EXPECT_STREQ("", empty);
  char out[2] = "Z";
  EXPECT_EQ(out, DirName(empty, out));
  EXPECT_STREQ(".", out);
}

TEST(DirToFileNameTest, Copies) {
  char dir[] = "/usr/lib/";
  char out[16];
  EXPECT_EQ(out, DirToFileName(dir, out));
  EXPECT_STREQ("/usr/lib/", out);
}

TEST(FixUpPathTest, CollapsesAndTrimsSlashes) {
  const char* cases[][2] = {
      {"//a///b//", "/a/b"}, {"/", "/"},       {"///", "/"}, {"a/", "a"},
      {"a//b", "a/b"},       {"", ""},         {"a", "a"},   {"./x/", "./x"},
  };
  for (const auto& c : cases) {
    char* fixed_p = FixUpPath(c[0]);
    ASSERT_NE(nullptr, fixed_p);
    EXPECT_STREQ(c[1], fixed_p) << c[0];
    delete[] fixed_p;
  }
  EXPECT_EQ(nullptr, FixUpPath(nullptr));
}

// The parent and base of a path, and its components appended, as the
// folder rules and the clean-ups of killed runs read them.
TEST(CmnPathPartsTest, ParentBaseAndComponents) {
  const char* parts[][3] = {
      {"/a/b", "/a", "b"}, {"/a", "/", "a"}, {"a", ".", "a"},   {"a/b", "a", "b"},
      {"/a/", "/a", ""},   {"/", "/", ""},   {"", ".", ""},     {"/a/../b", "/a/..", "b"},
  };
  for (const auto& c : parts) {
    EXPECT_EQ(c[1], CmnPathParent(c[0])) << c[0];
    EXPECT_EQ(c[2], CmnPathBase(c[0])) << c[0];
  }
  const char* appended[][3] = {
      {"/", "//a/./b//", "/a/b"}, {"", "a/./b", "a/b"},  {"/w", "x/../y", "/w/x/../y"},
      {"/w/", "./x", "/w/x"},     {"/", "/./", "/"},     {"", "", ""},
  };
  for (const auto& c : appended) {
    std::string out = c[0];
    CmnPathAppendParts(out, c[1]);
    EXPECT_EQ(c[2], out) << c[0] << " + " << c[1];
  }
}

}  // namespace
