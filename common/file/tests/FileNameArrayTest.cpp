// Ownership and ordering of FileNameArrayC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file/FileNameArrayC.h"
#include "common/file/tests/FileTestUtil.h"

using filetest::s;
using filetest::str;

namespace {

// Counts its destructions.
class CountedNameT : public FileNameC {
public:
    CountedNameT(const char* text, int& deaths) : FileNameC(s(text)), m_deaths(deaths) {}
    ~CountedNameT() override { ++m_deaths; }

private:
    int& m_deaths;
};

TEST(FileNameArray, OwningArrayDeletesItsNames) {
    int deaths = 0;
    {
        FileNameArrayC names(1);
        names.add(new CountedNameT("/a", deaths));
        names.add(new CountedNameT("/b", deaths));
        EXPECT_EQ(names.size(), 2u);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(FileNameArray, ArrayWithoutOwnershipLeavesThemAlone) {
    int deaths = 0;
    CountedNameT a("/a", deaths);
    CountedNameT b("/b", deaths);
    {
        FileNameArrayC names(0);
        names.add(&a);
        names.add(&b);
        names.clear();
        EXPECT_EQ(names.size(), 0u);
        names.add(&a);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(FileNameArray, DestroyAlwaysDeletesClearNever) {
    int deaths = 0;
    FileNameArrayC names(0);
    CountedNameT* kept = new CountedNameT("/kept", deaths);
    names.add(new CountedNameT("/x", deaths));
    names.add(new CountedNameT("/y", deaths));
    names.add(new CountedNameT("/z", deaths));
    names.destroy(static_cast<size_t>(1));
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(str(names[1]->getPath()), "/z");
    names.destroyAll();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(names.size(), 0u);
    names.add(kept);
    names.clear();
    EXPECT_EQ(deaths, 3);
    delete kept;
    EXPECT_EQ(names[0], nullptr);
}

std::vector<std::string> texts(const FileNameArrayC& names) {
    std::vector<std::string> out;
    for (size_t i = 0; i < names.size(); ++i) out.push_back(str(names[i]->getPath()));
    return out;
}

TEST(FileNameArray, SortByFullTextAndByCaller) {
    FileNameArrayC names(1);
    for (const char* t : {"b", "/b", "a/b", "/a", "B", "a"}) names.add(new FileNameC(s(t)));
    names.add(0, new FileNameC(s("/c")));
    names.sort();
    EXPECT_EQ(texts(names), (std::vector<std::string>{"/a", "/b", "/c", "B", "a", "a/b", "b"}));

    int calls = 0;
    names.sort(
        [](void* closure, const FileNameC* x, const FileNameC* y) {
            ++*static_cast<int*>(closure);
            return y->compareTo(x);
        },
        &calls);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(texts(names), (std::vector<std::string>{"b", "a/b", "a", "B", "/c", "/b", "/a"}));
}

}  // namespace
