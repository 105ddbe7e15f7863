// Base, extension, suffix, canonical and relative forms, comparisons, and
// the values used where a broken precondition lets the process go on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/file/FileNameC.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/string/api/StringArrayC.h"

using filetest::s;
using filetest::str;

namespace {

struct ExtensionCaseT {
    const char* m_text;
    const char* m_extension;
};

// Only the last component counts: a dot in a directory name is no extension.
TEST(FileNameForms, ExtensionOfTheLastComponentTable) {
    const ExtensionCaseT cases[] = {
        {"/x.d/file", ""},
        {"/x/file", ""},
        {"/a/b.txt", "txt"},
        {"/usr/lib/python3.11/os", ""},
        {"a.tar.gz", "gz"},
        {".bashrc", "bashrc"},
        {"x.", ""},
        {"/", ""},
        {"", ""},
        {"/d.\xc3\xa9/f.\xc3\xbc", "\xc3\xbc"},
    };
    for (const ExtensionCaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(str(FileNameC(s(c.m_text)).getExtension('.')), c.m_extension);
    }
}

struct BaseCaseT {
    const char* m_text;
    const char* m_suffix;
    const char* m_base;
};

TEST(FileNameForms, BaseTable) {
    const BaseCaseT cases[] = {
        {"/a/b.txt", ".txt", "b"},
        {"/a/.txt", ".txt", ""},
        {"/a/b.txt", "", "b.txt"},
        {"/a/b.txt", ".doc", "b.txt"},
        {"a", "", "a"},
        {"/", "", ""},
        {"/a/b.txt", "b.txt", ""},
        {"/a/b.TXT", ".txt", "b.TXT"},
    };
    for (const BaseCaseT& c : cases) {
        SCOPED_TRACE(std::string(c.m_text) + " less " + c.m_suffix);
        EXPECT_EQ(str(FileNameC(s(c.m_text)).getBase(s(c.m_suffix))), c.m_base);
    }
    EXPECT_TRUE(FileNameC(s("/a/.txt")).isValid());
    EXPECT_FALSE(FileNameC(s("/")).isValid());
}

TEST(FileNameForms, WithSuffixReparsesTheText) {
    FileNameC name{s("/a/b.txt")};
    EXPECT_EQ(str(name.withSuffix(s(".bak"), s(".txt")).getPath()), "/a/b.bak");
    EXPECT_EQ(str(name.withSuffix(s(".bak"), s(".x")).getPath()), "/a/b.txt.bak");
    EXPECT_EQ(str(name.withSuffix(s("/"), s("")).getPath()), "/a/b.txt");
    EXPECT_EQ(str(name.withSuffix(s(""), s("b.txt")).getPath()), "/a");
}

struct CanonicalCaseT {
    const char* m_text;
    const char* m_canonicalPath;
    const char* m_canonical;  // getCanonical().getPath()
};

TEST(FileNameForms, CanonicalTable) {
    const CanonicalCaseT cases[] = {
        {"a/./b/../c", "a/c", "a/c"},
        {"a/..", ".", "."},
        {"/a/..", "/.", "/."},
        {".", "", ""},
        {"../../a", "../../a", "../../a"},
        {"a/b/..", "a/", "a"},
        {"ab/c/..", "ab", "ab"},
        {"x/../../y", "../y", "../y"},
        {"/a/b/../../..", "/..", "/.."},
        {"/", "/", "/"},
        {"/a/./b/", "/a/b", "/a/b"},
        {"\xc3\xa9/b/..", "\xc3\xa9/", "\xc3\xa9"},  // two characters, three bytes
    };
    for (const CanonicalCaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        FileNameC name{s(c.m_text)};
        EXPECT_EQ(str(name.getCanonicalPath()), c.m_canonicalPath);
        EXPECT_EQ(str(name.getCanonical().getPath()), c.m_canonical);
    }
}

struct RelativeCaseT {
    const char* m_name;
    const char* m_base;
    const char* m_result;
    bool m_absolute;
};

TEST(FileNameForms, RelativeTable) {
    const RelativeCaseT cases[] = {
        {"/a/b/c", "/a", "b/c", false}, {"/a", "/a", ".", false}, {"/ab", "/a", "/ab", true},
        {"/a/b", "/", "/a/b", true},    {"a/b", "a", "b", false}, {"/A/b", "/a", "/A/b", true},
        {"/a", "/a/b", "/a", true},     {"a", "", "a", false},
    };
    for (const RelativeCaseT& c : cases) {
        SCOPED_TRACE(std::string(c.m_name) + " from " + c.m_base);
        FileNameC name{s(c.m_name)};
        FileNameC base{s(c.m_base)};
        std::unique_ptr<FileNameC> got(name.makeRelativeTo(&base));
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(str(got->getPath()), c.m_result);
        EXPECT_EQ(got->isAbsolute() != 0, c.m_absolute);
    }
}

struct BaseDirCaseT {
    const char* m_name;
    const char* m_base;
    bool m_isBase;
};

TEST(FileNameForms, BaseDirTable) {
    const BaseDirCaseT cases[] = {
        {"/a/b", "/a", true},     {"/a", "/a/b", false}, {"/a/b", "a", false}, {"/a/b", "/", true},
        {"a", "", true},          {"/ab", "/a", false},  {"/a", "/a", true},   {"/a/b", "", false},
        {"/a/b/c", "/a/b", true}, {"/A/b", "/a", false},
    };
    for (const BaseDirCaseT& c : cases) {
        SCOPED_TRACE(std::string(c.m_base) + " under " + c.m_name);
        FileNameC name{s(c.m_name)};
        FileNameC base{s(c.m_base)};
        EXPECT_EQ(name.isBaseDir(&base) != 0, c.m_isBase);
    }
    EXPECT_FALSE(FileNameC(s("/a")).isBaseDir(nullptr));
}

TEST(FileNameForms, CompareIsByteOrderOfTheFullTexts) {
    FileNameC a{s("/a")};
    FileNameC b{s("/b")};
    FileNameC ab{s("/a/b")};
    FileNameC upper{s("B")};
    FileNameC lower{s("a")};
    FileNameC same{s("//a/")};
    EXPECT_LT(a.compareTo(&b), 0);
    EXPECT_GT(ab.compareTo(&a), 0);
    EXPECT_LT(upper.compareTo(&lower), 0);
    EXPECT_LT(a.compareTo(&lower), 0);  // '/' sorts before letters
    EXPECT_EQ(a.compareTo(&same), 0);
    EXPECT_GT(a.compareTo(nullptr), 0);
}

// Each body runs in a child with ASSERT_CONTINUE and answers 0 when the
// value used after the report is the documented one.
struct AssertCaseT {
    const char* m_expression;
    int (*m_body)();
};

const AssertCaseT c_asserts[] = {
    {"!path.isEmpty()", [] { return FileNameC().getComponent(0).isEmpty() ? 0 : 1; }},
    {"num == -1", [] { return FileNameC(s("a/b")).getComponent(2).isEmpty() ? 0 : 1; }},
    {"num == -1", [] { return FileNameC(s("a/b")).getComponent(-1).isEmpty() ? 0 : 1; }},
    {"first < pathComponents",
     [] {
         std::unique_ptr<StringArrayC> a(FileNameC(s("a/b")).getComponents(5, 1));
         return a && a->size() == 1 && str((*a)[0]) == "b" ? 0 : 1;
     }},
    {"first >= 0",
     [] {
         std::unique_ptr<StringArrayC> a(FileNameC(s("a/b")).getComponents(-3, -1));
         return a && a->size() == 2 && str((*a)[0]) == "a" ? 0 : 1;
     }},
    {"num != 0", [] { return FileNameC(s("a/b")).getComponents(0, 0) == nullptr ? 0 : 1; }},
    {"parent != __null",
     [] {
         FileNameC n(static_cast<const FileNameC*>(nullptr), s("x"));
         return n.Path().isEmpty() && !n.isAbsolute() ? 0 : 1;
     }},
    {"base->isAbsolute() == is_absolute",
     [] {
         FileNameC name{s("/a/b")};
         FileNameC base{s("a")};
         std::unique_ptr<FileNameC> r(name.makeRelativeTo(&base));
         return str(r->getPath()) == "/a/b" ? 0 : 1;
     }},
};

TEST(FileNameForms, BrokenPreconditionsReportAndFallBack) {
    for (const AssertCaseT& c : c_asserts) {
        SCOPED_TRACE(c.m_expression);
        cmntest::AssertRunT run = cmntest::runContinuingAssert(c.m_body);
        EXPECT_TRUE(run.m_exited);
        EXPECT_EQ(run.m_answer, 0);
        EXPECT_NE(run.m_log.find(std::string("Assertion (") + c.m_expression + ") failed"),
                  std::string::npos)
            << run.m_log;
        EXPECT_NE(run.m_log.find("common/file/FileName"), std::string::npos) << run.m_log;
    }
}

TEST(FileNameForms, ValidQueriesReportNothing) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        FileNameC name{s("//a//b/")};
        std::unique_ptr<StringArrayC> all(name.getComponents(0, -1));
        std::unique_ptr<FileNameC> rel(name.makeRelativeTo(&name));
        return name.getComponent(1).isEmpty() || all->size() != 2 ? 1 : 0;
    });
    EXPECT_EQ(run.m_answer, 0);
    EXPECT_EQ(run.m_log, "");
}

}  // namespace
