// The file-tree iterator, the tree operations with their visitors and the
// mover, over real temporary folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/comlib/JexStringC.h"
#include "common/testsupport/AssertChild.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/sxk_FileIterMoveVisitorC.h"
#include "sxklib/sxk_FileIteratorC.h"
#include "sxklib/sxk_InUseVisitor.h"
#include "sxklib/sxk_MoveC.h"

namespace fs = std::filesystem;

namespace {

void makeFile(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(cmntest::writeFile(path, "x"));
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Every entry as "F dir|name" or "D dir".
std::vector<std::string> walk(const std::string& base, bool recurse) {
    std::vector<std::string> out;
    for (sxk_FileIteratorC it(base.c_str(), recurse, false); !it.IsDone(); it.Next()) {
        if (it.CurrentNode() == sxk_FileIteratorC::CURRENTNODE_ISFILE) {
            out.push_back(std::string("F ") + it.CurrentDirectory() + "|" + it.CurrentFile());
        } else {
            out.push_back(std::string("D ") + it.CurrentDirectory());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Records every call; the operations themselves are the plain mover's.
class RecordingMoverC : public sxk_MoveC {
public:
    int Rename(const char* p_sSource, const char* p_sDest) override {
        m_calls.push_back(std::string("rename ") + p_sSource + " " + p_sDest);
        return sxk_MoveC::Rename(p_sSource, p_sDest);
    }
    int Remove(const char* p_sSource) override {
        m_calls.push_back(std::string("remove ") + p_sSource);
        if (m_refuse == p_sSource) return -1;
        return sxk_MoveC::Remove(p_sSource);
    }
    std::vector<std::string> m_calls;
    std::string m_refuse;
};

class RecordingVisitorC : public sxk_FileIterVisitorC {
public:
    BooleanT File(const char* p_sFile) override {
        m_calls.push_back(std::string("F ") + p_sFile);
        return true;
    }
    BooleanT Dir(const char* p_sDir) override {
        m_calls.push_back(std::string("D ") + p_sDir);
        return m_prune != p_sDir;
    }
    std::vector<std::string> m_calls;
    std::string m_prune;
};

TEST(FileTreeTest, SlotOrder) {
    const testsupport::SlotT visitor[] = {SLOT(sxk_FileIterVisitorC, File),
                                          SLOT(sxk_FileIterVisitorC, Dir)};
    testsupport::expectSlots(visitor, 2, 2);
    const testsupport::SlotT mover[] = {SLOT(sxk_MoveC, Rename), SLOT(sxk_MoveC, Remove)};
    testsupport::expectSlots(mover, 2, 2);
    EXPECT_EQ(4, testsupport::vtableSlot(&sxk_InUseVisitor::AnyInUse));
    EXPECT_EQ(-1, testsupport::vtableSlot(&sxk_FileIterMoveVisitorC::DestinationOf));
}

TEST(FileTreeTest, EmptyAndMissingFolders) {
    cmntest::TempDirT dir;
    EXPECT_EQ((std::vector<std::string>{"D " + dir.path() + "/.."}), walk(dir.path(), true));
    EXPECT_TRUE(walk(dir.file("missing"), true).empty());
    RecordingVisitorC visitor;
    sxk_FileIteratorC::TraverseDirTree(dir.path().c_str(), &visitor);
    EXPECT_EQ((std::vector<std::string>{"D " + dir.path()}), visitor.m_calls);
}

TEST(FileTreeTest, EntriesSubPathsAndDepth) {
    cmntest::TempDirT dir;
    makeFile(dir.file("b/c.txt"));
    makeFile(dir.file("c.txt"));
    const std::string b = dir.file("b");
    EXPECT_EQ((std::vector<std::string>{"D " + dir.path() + "/..", "D " + b, "D " + b + "/..",
                                        "F " + b + "|c.txt", "F " + dir.path() + "|c.txt"}),
              walk(dir.path(), true));
    EXPECT_EQ((std::vector<std::string>{"D " + dir.path() + "/..", "D " + b,
                                        "F " + dir.path() + "|c.txt"}),
              walk(dir.path(), false));
    int files = 0;
    for (sxk_FileIteratorC it(dir.path().c_str(), true, false); !it.IsDone(); it.Next()) {
        const std::string d = it.CurrentDirectory();
        if (it.CurrentNode() == sxk_FileIteratorC::CURRENTNODE_ISFILE) {
            ++files;
            const bool deep = d == b;
            EXPECT_STREQ(deep ? "b/c.txt" : "c.txt", it.CurrentFileSubPath());
            EXPECT_EQ(deep ? 2 : 1, it.DirectoryStackDepth()) << d;
        } else if (d == b) {
            EXPECT_EQ(2, it.DirectoryStackDepth());
        } else {
            EXPECT_EQ(d == b + "/.." ? 2 : 1, it.DirectoryStackDepth()) << d;
        }
    }
    EXPECT_EQ(2, files);
    // The iterator restarts with First().
    sxk_FileIteratorC it(dir.path().c_str(), false, false);
    while (!it.IsDone()) it.Next();
    it.First();
    EXPECT_FALSE(it.IsDone());
}

TEST(FileTreeTest, PruneCurrentDirectory) {
    cmntest::TempDirT dir;
    makeFile(dir.file("skip/inner.txt"));
    makeFile(dir.file("keep/inner.txt"));
    std::vector<std::string> files;
    for (sxk_FileIteratorC it(dir.path().c_str(), true, false); !it.IsDone(); it.Next()) {
        if (it.CurrentNode() == sxk_FileIteratorC::CURRENTNODE_ISDIR &&
            it.CurrentDirectory() == dir.file("skip")) {
            it.PruneCurrentDirectory();
        }
        if (it.CurrentNode() == sxk_FileIteratorC::CURRENTNODE_ISFILE) {
            files.push_back(it.CurrentFileSubPath());
        }
    }
    EXPECT_EQ((std::vector<std::string>{"keep/inner.txt"}), files);
    RecordingVisitorC visitor;
    visitor.m_prune = dir.file("skip");
    sxk_FileIteratorC::TraverseDirTree(dir.path().c_str(), &visitor);
    EXPECT_EQ(0, std::count(visitor.m_calls.begin(), visitor.m_calls.end(),
                            "F " + dir.file("skip/inner.txt")));
    EXPECT_EQ(1, std::count(visitor.m_calls.begin(), visitor.m_calls.end(),
                            "F " + dir.file("keep/inner.txt")));
}

TEST(FileTreeTest, PlainFileGetsNoVisitorCall) {
    cmntest::TempDirT dir;
    makeFile(dir.file("f"));
    RecordingVisitorC visitor;
    sxk_FileIteratorC::TraverseDirTree(dir.file("f").c_str(), &visitor);
    EXPECT_TRUE(visitor.m_calls.empty());
}

TEST(FileTreeTest, RemoveFilesFirstThenDeepestFoldersRootLast) {
    cmntest::TempDirT dir;
    const std::string root = dir.file("t");
    for (const char* f : {"a.txt", "d1/b.txt", "d1/d2/c.txt", "d3/e.txt", "d1/d2/keep/k.txt"}) {
        makeFile(root + "/" + f);
    }
    RecordingMoverC mover;
    mover.m_refuse = root + "/d1/d2/keep/k.txt";
    sxk_FileIteratorC::RemoveDirTree(root.c_str(), &mover, false);
    // Every file went through the mover; the refused one keeps its folders.
    EXPECT_EQ(5u, mover.m_calls.size());
    EXPECT_TRUE(exists(mover.m_refuse));
    for (const char* gone : {"a.txt", "d1/b.txt", "d1/d2/c.txt", "d3", "d1/d2/c.txt"}) {
        EXPECT_FALSE(exists(root + "/" + gone)) << gone;
    }
    mover.m_refuse.clear();
    sxk_FileIteratorC::RemoveDirTree(root.c_str(), &mover, false);
    EXPECT_FALSE(exists(root));
    EXPECT_TRUE(exists(dir.path()));
    sxk_FileIteratorC::RemoveDirTree(dir.file("missing").c_str(), nullptr, false);
}

TEST(FileTreeTest, LinkIsRemovedAsALink) {
    cmntest::TempDirT dir;
    makeFile(dir.file("target/precious.txt"));
    makeFile(dir.file("t/f.txt"));
    fs::create_directory_symlink(dir.file("target"), dir.file("t/link"));
    fs::create_symlink(dir.file("target/precious.txt"), dir.file("t/filelink"));
    sxk_FileIteratorC::RemoveDirTree(dir.file("t").c_str(), nullptr, false);
    EXPECT_FALSE(exists(dir.file("t")));
    EXPECT_TRUE(exists(dir.file("target/precious.txt")));
}

TEST(FileTreeTest, MoveIntoASubfolderOfTheSource) {
    cmntest::TempDirT dir;
    const std::string x = dir.file("x");
    makeFile(x + "/a.txt");
    makeFile(x + "/sub/b.txt");
    RecordingMoverC mover;
    sxk_FileIteratorC::MoveDirTree(x.c_str(), (x + "/y").c_str(), &mover);
    std::vector<std::string> calls = mover.m_calls;
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ((std::vector<std::string>{"rename " + x + "/a.txt " + x + "/y/a.txt",
                                        "rename " + x + "/sub/b.txt " + x + "/y/sub/b.txt"}),
              calls);
    EXPECT_TRUE(exists(x + "/y/a.txt"));
    EXPECT_TRUE(exists(x + "/y/sub/b.txt"));
    EXPECT_FALSE(exists(x + "/sub"));
    EXPECT_FALSE(exists(x + "/a.txt"));
    // Elsewhere: the emptied source goes, the root last.
    sxk_FileIteratorC::MoveDirTree((x + "/y").c_str(), dir.file("z/w").c_str(), nullptr);
    EXPECT_TRUE(exists(dir.file("z/w/sub/b.txt")));
    EXPECT_FALSE(exists(x + "/y"));
}

TEST(FileTreeTest, MoveVisitorDestination) {
    sxk_MoveC mover;
    sxk_FileIterMoveVisitorC visitor(&mover, "/src", "/dst");
    std::unique_ptr<char[]> in(visitor.DestinationOf("/src/a/b"));
    EXPECT_STREQ("/dst/a/b", in.get());
    EXPECT_EQ(nullptr, visitor.DestinationOf("/other/a"));
    EXPECT_EQ(nullptr, visitor.DestinationOf("/SRC/a"));
}

TEST(FileTreeTest, InUseVisitorWalksEverything) {
    struct CountingC : sxk_InUseVisitor {
        BooleanT File(const char* p_sFile) override {
            ++m_files;
            return sxk_InUseVisitor::File(p_sFile);
        }
        int m_files = 0;
    };
    cmntest::TempDirT dir;
    for (const char* f : {"a", "b/c", "b/d/e"}) makeFile(dir.file(f));
    CountingC visitor;
    sxk_FileIteratorC::TraverseDirTree(dir.path().c_str(), &visitor);
    EXPECT_EQ(3, visitor.m_files);
    EXPECT_FALSE(visitor.AnyInUse());
}

TEST(FileTreeTest, RenameOntoExistingEntries) {
    cmntest::TempDirT dir;
    ASSERT_TRUE(cmntest::writeFile(dir.file("from"), "new"));
    ASSERT_TRUE(cmntest::writeFile(dir.file("to"), "old"));
    sxk_MoveC mover;
    EXPECT_EQ(0, mover.Rename(dir.file("from").c_str(), dir.file("to").c_str()));
    EXPECT_EQ("new", cmntest::readFile(dir.file("to")));
    // A folder in the way is never removed.
    ASSERT_TRUE(cmntest::writeFile(dir.file("from"), "again"));
    makeFile(dir.file("folder/inside"));
    EXPECT_EQ(-1, mover.Rename(dir.file("from").c_str(), dir.file("folder").c_str()));
    EXPECT_TRUE(exists(dir.file("folder/inside")));
    EXPECT_TRUE(exists(dir.file("from")));
    EXPECT_EQ(-1, mover.Remove(dir.file("folder").c_str()));
    EXPECT_EQ(0, mover.Remove(dir.file("from").c_str()));
}

TEST(FileTreeTest, PathFunctions) {
    auto own = [](char* s) { return std::unique_ptr<char[]>(s); };
    EXPECT_STREQ("\"/opt/my tool/bin\"",
                 own(sxk_FileIteratorC::ExtractCommandPart("  \t\"/opt/my tool/bin\" -a b")).get());
    EXPECT_STREQ("/bin/ls", own(sxk_FileIteratorC::ExtractCommandPart("/bin/ls -l")).get());
    EXPECT_STREQ("", own(sxk_FileIteratorC::ExtractCommandPart("   ")).get());
    EXPECT_EQ(nullptr, sxk_FileIteratorC::ExtractCommandPart(nullptr));
    EXPECT_FALSE(sxk_FileIteratorC::HasDotDot("/a/b/.."));
    EXPECT_TRUE(sxk_FileIteratorC::HasDotDot("/a/../b"));
    EXPECT_TRUE(sxk_FileIteratorC::IsAbsolute("/a"));
    EXPECT_FALSE(sxk_FileIteratorC::IsAbsolute("a/b"));
    EXPECT_FALSE(sxk_FileIteratorC::IsAbsolute(""));
    EXPECT_STREQ("a/b/c", own(sxk_FileIteratorC::DirSeparatorsToNative("a\\b/c")).get());
    EXPECT_STREQ("/tmp/x", own(sxk_FileIteratorC::LongFileName("/tmp/x")).get());
    EXPECT_EQ(nullptr, sxk_FileIteratorC::GetWinPEVersion("/bin/ls"));
    JexStringC drive("unchanged");
    EXPECT_FALSE(sxk_FileIteratorC::GetDriveName(JexStringC("//server/share/x"), drive));
    EXPECT_STREQ("unchanged", drive.c_str());
    cmntest::TempDirT dir;
    sxk_FileIteratorC::MkDirTree(dir.file("p/q/r").c_str());
    EXPECT_TRUE(sxk_FileIteratorC::IsValidDir(dir.file("p/q/r").c_str()));
    EXPECT_FALSE(sxk_FileIteratorC::IsValidDir(dir.file("p/none").c_str()));
    sxk_FileIteratorC::MkDirTree("");
}

// A mover that ends the process at its first call: no removal can follow.
class TrippingMoverC : public sxk_MoveC {
public:
    int Remove(const char*) override { _exit(3); }
};

TEST(FileTreeTest, ForcedRemovalOfNothingOrTheRootIsRefused) {
    testsupport::AssertRunT run = testsupport::runAsserting("", [] {
        if (!cmntest::writeFile("canary", "alive")) return 5;
        sxk_FileIteratorC::RemoveDirTree("", nullptr, true);
        sxk_FileIteratorC::RemoveDirTree(nullptr, nullptr, true);
        TrippingMoverC mover;
        sxk_FileIteratorC::RemoveDirTree("/", &mover, true);
        sxk_FileIteratorC::RemoveDirTree("//", &mover, true);
        return cmntest::readFile("canary") == "alive" ? 0 : 4;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(0, run.code);
    EXPECT_EQ("", run.log);
    const testsupport::BrokenInvariantT cases[] = {
        {"p_sDir && p_sDir[0]",
         [] {
             sxk_FileIteratorC::RemoveDirTree("", nullptr, false);
             return 0;
         }},
        {"NULL != p_sBaseDir",
         [] {
             sxk_FileIteratorC it(nullptr, true, false);
             return 0;
         }},
    };
    testsupport::expectEachEndsTheProcess(cases);
}

TEST(FileTreeTest, UnreadableFolderWithoutPrivileges) {
    cmntest::TempDirT dir;
    makeFile(dir.file("open/seen.txt"));
    makeFile(dir.file("locked/hidden.txt"));
    ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0755));
    ASSERT_EQ(0, ::chmod(dir.file("open").c_str(), 0755));
    ASSERT_EQ(0, ::chmod(dir.file("open/seen.txt").c_str(), 0644));
    ASSERT_EQ(0, ::chmod(dir.file("locked").c_str(), 0));
    const std::string base = dir.path();
    cmntest::ChildResultT r = cmntest::runChild(dir.path(), "", [&base] {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 7;
        bool hidden = false;
        for (sxk_FileIteratorC it(base.c_str(), true, false); !it.IsDone(); it.Next()) {
            if (it.CurrentFile() != nullptr && std::string(it.CurrentFile()) == "hidden.txt") {
                hidden = true;
            }
        }
        return hidden ? 6 : 0;
    });
    EXPECT_TRUE(r.m_exited);
    EXPECT_EQ(0, r.m_code);
    ::chmod(dir.file("locked").c_str(), 0755);
}

}  // namespace
