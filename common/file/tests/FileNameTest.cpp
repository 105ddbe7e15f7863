// Normal form, composition and component queries of FileNameC.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/string/api/StringArrayC.h"

using filetest::s;
using filetest::str;

namespace {

struct NormalCaseT {
    const char* m_text;
    const char* m_path;  // path without the leading separator
    bool m_absolute;
    const char* m_full;  // getPath()
    ssize_t m_components;
};

const NormalCaseT c_normal[] = {
    {"", "", false, "", 0},
    {"/", "", true, "/", 0},
    {"//", "", true, "/", 0},
    {"///", "", true, "/", 0},
    {"a", "a", false, "a", 1},
    {"/a", "a", true, "/a", 1},
    {"a//b///c/", "a/b/c", false, "a/b/c", 3},
    {"/a/b/", "a/b", true, "/a/b", 2},
    {"//a//", "a", true, "/a", 1},
    {"./a", "./a", false, "./a", 2},
    {"a/../b/.", "a/../b/.", false, "a/../b/.", 4},
    {"\xc3\xa9//\xc3\xbc/", "\xc3\xa9/\xc3\xbc", false, "\xc3\xa9/\xc3\xbc", 2},
};

TEST(FileNameNormalForm, Table) {
    for (const NormalCaseT& c : c_normal) {
        SCOPED_TRACE(c.m_text);
        FileNameC name{s(c.m_text)};
        EXPECT_EQ(str(name.Path()), c.m_path);
        EXPECT_EQ(name.isAbsolute() != 0, c.m_absolute);
        EXPECT_EQ(str(name.getPath()), c.m_full);
        EXPECT_EQ(name.numComponents(), c.m_components);
        EXPECT_EQ(name.isRoot() != 0, c.m_absolute && c.m_components == 0);
        EXPECT_EQ(name.isUNC(), 0);
        EXPECT_EQ(name.Drive(), 0);
        EXPECT_EQ(name.isValid() != 0, c.m_components > 0);
    }
}

TEST(FileNameNormalForm, EmptyConstructorIsTheEmptyRelativeName) {
    FileNameC name;
    EXPECT_TRUE(name.Path().isEmpty());
    EXPECT_EQ(name.isAbsolute(), 0);
    EXPECT_EQ(name.numComponents(), 0);
}

TEST(FileNameComponents, EachComponentInOrder) {
    FileNameC name{s("/usr//lib/./x.so/")};
    const std::vector<std::string> expected = {"usr", "lib", ".", "x.so"};
    ASSERT_EQ(name.numComponents(), 4);
    for (ssize_t i = 0; i < 4; ++i) {
        EXPECT_EQ(str(name.getComponent(i)), expected[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(str(FileNameC(s("./a")).getComponent(0)), ".");
}

struct ComponentsCaseT {
    ssize_t m_first;
    ssize_t m_num;
    std::vector<std::string> m_expected;
};

TEST(FileNameComponents, RangesTable) {
    const ComponentsCaseT cases[] = {
        {0, -1, {"a", "b", "c"}}, {1, -1, {"b", "c"}}, {0, 2, {"a", "b"}},
        {1, 100, {"b", "c"}},     {2, 1, {"c"}},       {1, 1, {"b"}},
    };
    FileNameC name{s("/a/b/c")};
    for (const ComponentsCaseT& c : cases) {
        SCOPED_TRACE(c.m_first);
        std::unique_ptr<StringArrayC> got(name.getComponents(c.m_first, c.m_num));
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->size(), c.m_expected.size());
        for (size_t i = 0; i < got->size(); ++i) {
            EXPECT_EQ(str((*got)[i]), c.m_expected[i]);
        }
    }
}

struct ParentCaseT {
    const char* m_text;
    const char* m_parent;
};

TEST(FileNameComponents, ParentTable) {
    const ParentCaseT cases[] = {
        {"/a", "/"}, {"a", ""}, {"/", "/"}, {"", ""}, {"/a/b", "/a"}, {"a/b/c", "a/b"},
    };
    for (const ParentCaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        FileNameC name{s(c.m_text)};
        EXPECT_EQ(str(name.getParentPath()), c.m_parent);
        EXPECT_EQ(str(name.getParent().getPath()), c.m_parent);
    }
}

struct ComposeCaseT {
    const char* m_dir;
    const char* m_name;
    const char* m_full;
    bool m_absolute;
};

const ComposeCaseT c_compose[] = {
    {".", "/a", "a", false},   {"", "/a", "/a", true},       {"/", "a", "/a", true},
    {"x", "/a", "x/a", false}, {"x/", "//a", "x/a", false},  {".", "", "", false},
    {"x", "", "x", false},     {"/x//", "a/", "/x/a", true}, {"..", "a", "../a", false},
    {"./", "a", "./a", false},
};

TEST(FileNameCompose, DirectoryAndNameTable) {
    for (const ComposeCaseT& c : c_compose) {
        SCOPED_TRACE(std::string(c.m_dir) + " + " + c.m_name);
        FileNameC name{s(c.m_dir), s(c.m_name)};
        EXPECT_EQ(str(name.getPath()), c.m_full);
        EXPECT_EQ(name.isAbsolute() != 0, c.m_absolute);
    }
}

TEST(FileNameCompose, ParentNameUsesTheParentsFullText) {
    FileNameC parent{s("/etc/")};
    FileNameC child(&parent, s("/hosts"));
    EXPECT_EQ(str(child.getPath()), "/etc/hosts");
    FileNameC dot{s(".")};
    EXPECT_EQ(str(FileNameC(&dot, s("/a")).getPath()), "a");
}

TEST(FileNameCompose, ComponentsJoinedWithSeparators) {
    struct CaseT {
        std::vector<std::string> m_parts;
        const char* m_full;
    } const cases[] = {
        {{"", "a", "b"}, "/a/b"}, {{"a", "", "b"}, "a/b"}, {{}, ""}, {{"a"}, "a"}, {{""}, ""},
        {{"a/", "/b"}, "a/b"},
    };
    for (const CaseT& c : cases) {
        StringArrayC parts;
        for (const std::string& p : c.m_parts) parts.add(s(p));
        EXPECT_EQ(str(FileNameC(parts).getPath()), c.m_full);
    }
}

TEST(FileNameCopy, CopiesAllMembers) {
    FileNameC a{s("/x/y")};
    FileNameC b(a);
    FileNameC c;
    c = a;
    FileNameC d(&a);
    const FileNameC* none = nullptr;
    FileNameC e(none);
    for (const FileNameC* n : {&b, &c, &d}) {
        EXPECT_EQ(str(n->getPath()), "/x/y");
        EXPECT_EQ(n->isAbsolute(), 1);
    }
    EXPECT_TRUE(e.Path().isEmpty());
    EXPECT_EQ(e.isAbsolute(), 0);
}

TEST(FileNameFopen, OpensTheFullTextCloseOnExec) {
    char dir[] = "/tmp/file_fopen_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    FileNameC name{s(std::string(dir) + "//f\xc3\xa9.txt")};
    FILE* out = fopen(&name, s("w"));
    ASSERT_NE(out, nullptr);
    EXPECT_NE(fcntl(fileno(out), F_GETFD) & FD_CLOEXEC, 0);
    fputs("hello", out);
    ASSERT_EQ(fclose(out), 0);
    FILE* in = fopen(&name, s("rb"));
    ASSERT_NE(in, nullptr);
    char buf[16] = {};
    EXPECT_EQ(fread(buf, 1, sizeof(buf), in), 5u);
    EXPECT_STREQ(buf, "hello");
    fclose(in);
    std::string path = std::string(dir) + "/f\xc3\xa9.txt";
    unlink(path.c_str());
    rmdir(dir);

    errno = 0;
    EXPECT_EQ(fopen(static_cast<const FileNameC*>(nullptr), s("r")), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

}  // namespace
