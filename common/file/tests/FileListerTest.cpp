// Directory walks: order, flags, filters, receivers that steer the walk,
// unreadable folders and links.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "common/file/FileFindListerC.h"
#include "common/file/FileInfoC.h"
#include "common/file/FileListerC.h"
#include "common/file/FileListingC.h"
#include "common/file/FileWildcardListerC.h"
#include "common/file/FlnFileServiceC.h"
#include "common/file/tests/FileTreeUtil.h"
#include "common/string/api/StringArrayC.h"

namespace {

using namespace filetest;

// Records every call and answers as answerFor says (Continue by default).
class RecordingSinkT : public FileListSinkI {
public:
    ActionT addFile(FileNameC* name) override { return take("f ", name); }
    ActionT addDir(FileNameC* name) override { return take("d ", name); }
    ActionT warning(const FileNameC* name, ErrorT err) override {
        m_warnings.push_back(str(name->getPath()));
        m_err = err;
        return m_warningAnswer;
    }

    std::function<ActionT(const std::string&)> answerFor;
    ActionT m_warningAnswer = Continue;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_warnings;
    ErrorT m_err = 0;

private:
    ActionT take(const char* kind, FileNameC* name) {
        std::string text = str(name->getPath());
        delete name;
        m_seen.push_back(kind + text);
        return answerFor ? answerFor(text) : Continue;
    }
};

class FileListerTest : public FileTreeFixture {
protected:
    // d/a, d/b/c
    void makeSmallTree() {
        ASSERT_TRUE(makeDir(at("d")));
        ASSERT_TRUE(writeFile(at("d/a"), "a"));
        ASSERT_TRUE(makeDir(at("d/b")));
        ASSERT_TRUE(writeFile(at("d/b/c"), "c"));
    }

    std::vector<std::string> listing(FileListerI* lister, ErrorT* err = nullptr) {
        FileListingC names(lister, 1);
        if (err != nullptr) {
            *err = names.errorCode();
        }
        std::vector<std::string> out;
        for (size_t i = 0; i < names.size(); ++i) {
            out.push_back(str(names[i]->getPath()));
        }
        return out;
    }

    std::vector<std::string> listing(const std::string& rel, FileListFlagsT flags) {
        FileNameC dir = fn(rel);
        return listing(new FileListerC(&dir, flags));
    }

    // Each name pulled with getNext(file, is_dir), "/" after directories.
    std::vector<std::string> pulled(FileListerI* lister) {
        std::vector<std::string> out;
        FileNameC* file = nullptr;
        BooleanT isDir = 0;
        while (lister->getNext(file, isDir) == 0) {
            if (file != nullptr) {
                out.push_back(str(file->getPath()) + (isDir ? "/" : ""));
            }
            delete file;
        }
        return out;
    }
};

TEST_F(FileListerTest, EmptyDirectory) {
    ASSERT_TRUE(makeDir(at("e")));
    FileNameC e = fn("e");
    ErrorT err = 1;
    EXPECT_TRUE(listing(new FileListerC(&e, c_listRecursive), &err).empty());
    EXPECT_EQ(err, 0);
}

TEST_F(FileListerTest, RecursiveRelativeAndFlat) {
    makeSmallTree();
    std::vector<std::string> full = listing("d", c_listRecursive);
    EXPECT_EQ(sorted(full), (std::vector<std::string>{at("d/a"), at("d/b"), at("d/b/c")}));
    // A directory comes before its contents.
    EXPECT_LT(std::find(full.begin(), full.end(), at("d/b")),
              std::find(full.begin(), full.end(), at("d/b/c")));
    EXPECT_EQ(sorted(listing("d", c_listRecursive | c_listRelative)),
              (std::vector<std::string>{"a", "b", "b/c"}));
    EXPECT_EQ(sorted(listing("d", 0)), (std::vector<std::string>{at("d/a"), at("d/b")}));
    EXPECT_EQ(sorted(listing("d", c_listRelative)), (std::vector<std::string>{"a", "b"}));
}

TEST_F(FileListerTest, NamesJoinTheRootAndTheCurrentDirectory) {
    FileNameC root = name("/");
    std::vector<std::string> top = listing(new FileListerC(&root, 0));
    EXPECT_NE(std::find(top.begin(), top.end(), "/tmp"), top.end());
    makeSmallTree();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(at("d").c_str()), 0);
    FileNameC dot = name(".");
    std::vector<std::string> fromDot = sorted(listing(new FileListerC(&dot, c_listRecursive)));
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(fromDot, (std::vector<std::string>{"a", "b", "b/c"}));
}

// Every entry is joined with its own folder while the walk goes down into
// folders and back up to the rest of their parents' entries.
TEST_F(FileListerTest, EntriesJoinTheirOwnFolderAcrossDescentsAndReturns) {
    ASSERT_TRUE(makeDir(at("t")));
    std::vector<std::string> expected;
    for (const char* folder : {"t", "t/x", "t/x/in", "t/y", "t/z"}) {
        if (std::string(folder) != "t") {
            ASSERT_TRUE(makeDir(at(folder)));
            expected.push_back(at(folder));
        }
        for (const char* file : {"1", "2", "3"}) {
            const std::string path = std::string(folder) + "/" + file;
            ASSERT_TRUE(writeFile(at(path), file));
            expected.push_back(at(path));
        }
    }
    EXPECT_EQ(sorted(listing("t", c_listRecursive)), sorted(expected));
    FileNameC t = fn("t");
    std::vector<std::string> pulledNames = pulled(new FileListerC(&t, c_listRecursive));
    for (std::string& n : pulledNames) {
        if (!n.empty() && n.back() == '/') n.pop_back();
    }
    EXPECT_EQ(sorted(pulledNames), sorted(expected));
}

// Names of several hundred bytes are joined whole, as short ones are.
TEST_F(FileListerTest, LongNamesJoinWhole) {
    const std::string a(200, 'a'), b(200, 'b'), c(200, 'c');
    ASSERT_TRUE(makeDir(at("L")));
    ASSERT_TRUE(makeDir(at("L/" + a)));
    ASSERT_TRUE(makeDir(at("L/" + a + "/" + b)));
    ASSERT_TRUE(writeFile(at("L/" + a + "/" + b + "/" + c), "x"));
    EXPECT_EQ(sorted(listing("L", c_listRecursive)),
              (std::vector<std::string>{at("L/" + a), at("L/" + a + "/" + b),
                                        at("L/" + a + "/" + b + "/" + c)}));
}

TEST_F(FileListerTest, DotDotOnlyWhenAskedAndNeverEntered) {
    makeSmallTree();
    std::vector<std::string> names =
        listing("d", c_listRecursive | c_listRelative | c_listIncludeDotDot);
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"..", "a", "b", "b/..", "b/c"}));
}

TEST_F(FileListerTest, WildcardReportsMatchingFilesButWalksEveryFolder) {
    ASSERT_TRUE(makeDir(at("w")));
    ASSERT_TRUE(makeDir(at("w/sub.txt")));
    ASSERT_TRUE(writeFile(at("w/one.txt"), ""));
    ASSERT_TRUE(writeFile(at("w/two.dat"), ""));
    ASSERT_TRUE(writeFile(at("w/sub.txt/three.txt"), ""));
    ASSERT_TRUE(writeFile(at("w/sub.txt/four.TXT"), ""));
    FileNameC w = fn("w");
    EXPECT_EQ(sorted(listing(new FileWildcardListerC(&w, s("*.txt"), c_listRecursive))),
              (std::vector<std::string>{at("w/one.txt"), at("w/sub.txt/three.txt")}));
    EXPECT_EQ(listing(new FileWildcardListerC(&w, s("*.txt"), 0)),
              (std::vector<std::string>{at("w/one.txt")}));
}

TEST_F(FileListerTest, FindMatchesWholeTrailingComponents) {
    ASSERT_TRUE(makeDir(at("d")));
    ASSERT_TRUE(makeDir(at("d/sub")));
    for (const char* f : {"d/x.dat", "d/ax.dat", "d/sub/x.dat", "d/sub/y.dat", "d/y.dat"}) {
        ASSERT_TRUE(writeFile(at(f), ""));
    }
    FileNameC d = fn("d");
    FileFindListerC* find = new FileFindListerC(&d, c_listRecursive);
    StringArrayC wanted;
    wanted.add(s("x.dat"));
    wanted.add(s("sub/y.dat"));
    EXPECT_EQ(find->setFiles(&wanted), 0);
    EXPECT_EQ(find->setFiles(nullptr), 1);
    EXPECT_EQ(sorted(listing(find)),
              (std::vector<std::string>{at("d/sub/x.dat"), at("d/sub/y.dat"), at("d/x.dat")}));
}

TEST_F(FileListerTest, PruneSkipsAFolderAndAscendTheRestOfOne) {
    ASSERT_TRUE(makeDir(at("p")));
    ASSERT_TRUE(makeDir(at("p/skip")));
    ASSERT_TRUE(writeFile(at("p/skip/hidden"), ""));
    ASSERT_TRUE(makeDir(at("p/keep")));
    ASSERT_TRUE(writeFile(at("p/keep/shown"), ""));
    FileNameC p = fn("p");
    RecordingSinkT pruning;
    pruning.answerFor = [](const std::string& n) {
        return n == "skip" ? FileListSinkI::Prune : FileListSinkI::Continue;
    };
    EXPECT_EQ((new FileListerC(&p, c_listRecursive | c_listRelative))->listAll(&pruning), 0);
    EXPECT_EQ(sorted(pruning.m_seen),
              (std::vector<std::string>{"d keep", "d skip", "f keep/shown"}));

    ASSERT_TRUE(makeDir(at("q")));
    ASSERT_TRUE(makeDir(at("q/inner")));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(writeFile(at("q/inner/f" + std::to_string(i)), ""));
    }
    ASSERT_TRUE(writeFile(at("q/after"), ""));
    FileNameC q = fn("q");
    RecordingSinkT ascending;
    ascending.answerFor = [](const std::string& n) {
        return n.rfind("inner/", 0) == 0 ? FileListSinkI::Ascend : FileListSinkI::Continue;
    };
    EXPECT_EQ((new FileListerC(&q, c_listRecursive | c_listRelative))->listAll(&ascending), 0);
    size_t inInner = 0;
    for (const std::string& seen : ascending.m_seen) {
        inInner += seen.rfind("f inner/", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(inInner, 1u);  // the rest of inner was skipped
    EXPECT_NE(std::find(ascending.m_seen.begin(), ascending.m_seen.end(), "f after"),
              ascending.m_seen.end());
}

TEST_F(FileListerTest, AbortEndsTheWalk) {
    makeSmallTree();
    FileNameC d = fn("d");
    RecordingSinkT aborting;
    aborting.answerFor = [](const std::string&) { return FileListSinkI::Abort; };
    EXPECT_EQ((new FileListerC(&d, c_listRecursive))->listAll(&aborting), 0);
    EXPECT_EQ(aborting.m_seen.size(), 1u);
}

TEST_F(FileListerTest, UnreadableFolderStopsAListingOrIsSkipped) {
    const std::string base = m_dir.path();
    int rc = runUnprivileged(base, [&] {
        if (!makeDir(base + "/u") || !makeDir(base + "/u/locked") || !makeDir(base + "/u/open") ||
            !writeFile(base + "/u/open/f", "") || chmod((base + "/u/locked").c_str(), 0) != 0)
            return 10;
        FileNameC u = name(base + "/u");
        FileListingC names(new FileListerC(&u, c_listRecursive), 1);
        if (names.errorCode() != 0xE000000D) return 11;
        RecordingSinkT going;
        if ((new FileListerC(&u, c_listRecursive | c_listRelative))->listAll(&going) != 0)
            return 12;
        if (sorted(going.m_seen) != std::vector<std::string>{"d locked", "d open", "f open/f"})
            return 13;
        if (going.m_warnings != std::vector<std::string>{"locked"} || going.m_err != 0xE000000D)
            return 14;
        // Pulled without a receiver: the step after the folder reports the error.
        FileListerI* pulling = new FileListerC(&u, c_listRecursive);
        FileNameC* file = nullptr;
        BooleanT isDir = 0;
        ErrorT err;
        while ((err = pulling->getNext(file, isDir)) == 0) {
            delete file;
        }
        return err == 0xE000000D ? 0 : 15;
    });
    if (rc == 77) GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(rc, 0);
}

TEST_F(FileListerTest, LinksToFoldersAreEnteredOnlyWhenFollowed) {
    ASSERT_TRUE(makeDir(at("l")));
    ASSERT_TRUE(makeDir(at("target")));
    ASSERT_TRUE(writeFile(at("target/inside"), ""));
    ASSERT_TRUE(makeLink(at("target"), at("l/link")));
    FileNameC l = fn("l");
    EXPECT_EQ(pulled(new FileListerC(&l, c_listRecursive | c_listRelative)),
              (std::vector<std::string>{"link"}));
    EXPECT_EQ(pulled(new FileListerC(&l, c_listRecursive | c_listRelative | c_listFollowLinks)),
              (std::vector<std::string>{"link/", "link/inside"}));
}

TEST_F(FileListerTest, FollowedLinksBackToAnAncestorDoNotLoop) {
    ASSERT_TRUE(makeDir(at("c")));
    ASSERT_TRUE(makeDir(at("c/sub")));
    ASSERT_TRUE(writeFile(at("c/sub/f"), ""));
    ASSERT_TRUE(makeLink("..", at("c/sub/up")));
    ASSERT_TRUE(makeLink(at("c"), at("c/self")));
    FileNameC c = fn("c");
    std::vector<std::string> names =
        pulled(new FileListerC(&c, c_listRecursive | c_listRelative | c_listFollowLinks));
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"self/", "sub/", "sub/f", "sub/up/"}));
}

// Only the directories open above an entry guard against loops: a folder
// reached again by another way is walked again, a link into an open
// ancestor is reported and not entered.
TEST_F(FileListerTest, FollowedLinksReportEachWayOfReachingAFolder) {
    ASSERT_TRUE(makeDir(at("w")));
    ASSERT_TRUE(makeDir(at("w/real")));
    ASSERT_TRUE(makeDir(at("w/real/inner")));
    ASSERT_TRUE(makeLink("real", at("w/link")));
    ASSERT_TRUE(makeDir(at("w/a")));
    ASSERT_TRUE(makeDir(at("w/b")));
    ASSERT_TRUE(makeLink("../b", at("w/a/tob")));
    ASSERT_TRUE(makeLink("../a", at("w/b/toa")));
    FileNameC w = fn("w");
    std::vector<std::string> names =
        pulled(new FileListerC(&w, c_listRecursive | c_listRelative | c_listFollowLinks));
    EXPECT_EQ(sorted(names),
              (std::vector<std::string>{"a/", "a/tob/", "a/tob/toa/", "b/", "b/toa/", "b/toa/tob/",
                                        "link/", "link/inner/", "real/", "real/inner/"}));
}

TEST_F(FileListerTest, PullingHandsOutStatusAndCancelStops) {
    makeSmallTree();
    FileNameC d = fn("d");
    FileListerI* lister = new FileListerC(&d, c_listRelative);
    size_t seen = 0;
    FileNameC* file = nullptr;
    FileInfoC* info = nullptr;
    while (lister->getNext(file, info) == 0) {
        ASSERT_NE(file, nullptr);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->isDirectory() != 0, str(file->getPath()) == "b");
        if (str(file->getPath()) == "a") {
            EXPECT_EQ(info->size(), 1);
        }
        delete file;
        delete info;
        ++seen;
    }
    EXPECT_EQ(seen, 2u);
    lister = new FileListerC(&d, c_listRecursive);
    ASSERT_EQ(lister->getNext(file, info), 0);
    delete file;
    delete info;
    EXPECT_EQ(lister->cancel(), 0xE0CB0001);
}

// Each entry pulled names its own bytes in its own open folder, whatever
// the text reported for it; nothing once the walk moved on.
TEST_F(FileListerTest, EachEntryIsTheSystemsNameInItsOpenFolder) {
    ASSERT_TRUE(makeDir(at("d")));
    ASSERT_TRUE(writeFile(at("d/\xff"), "ff"));
    ASSERT_TRUE(makeDir(at("d/s")));
    ASSERT_TRUE(writeFile(at("d/s/\xc3\x28x"), "c328x"));
    FileNameC d = fn("d");
    FileListerC* lister = new FileListerC(&d, c_listRecursive);
    std::vector<std::string> names;
    FileNameC* file = nullptr;
    FileInfoC* info = nullptr;
    while (lister->getNext(file, info, nullptr) == 0) {
        std::unique_ptr<FileNameC> heldName(file);
        std::unique_ptr<FileInfoC> heldInfo(info);
        ASSERT_NE(nullptr, lister->entryName());
        struct stat st;
        ASSERT_EQ(0, fstatat(lister->entryFolder(), lister->entryName(), &st, AT_SYMLINK_NOFOLLOW));
        EXPECT_EQ(info->inode(), st.st_ino);
        names.push_back(lister->entryName());
    }
    EXPECT_EQ(nullptr, lister->entryName());
    EXPECT_EQ(-1, lister->entryFolder());
    delete lister;
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"s", "\xc3\x28x", "\xff"}), names);
}

TEST_F(FileListerTest, AscendDropsTheDirectoryJustReturned) {
    ASSERT_TRUE(makeDir(at("a")));
    ASSERT_TRUE(makeDir(at("a/only")));
    ASSERT_TRUE(writeFile(at("a/only/f"), ""));
    FileNameC a = fn("a");
    FileListerI* lister = new FileListerC(&a, c_listRecursive | c_listRelative);
    FileNameC* file = nullptr;
    BooleanT isDir = 0;
    ASSERT_EQ(lister->getNext(file, isDir), 0);
    EXPECT_EQ(str(file->getPath()), "only");
    delete file;
    EXPECT_EQ(lister->ascend(), 0);
    EXPECT_EQ(lister->getNext(file, isDir), 0xE0CB0001);
}

// A replaced service answers the status questions of the walk.
// A chain of p_Depth folders "d" below root, each holding a file "f" and,
// every seventh, a side folder "s" with a file "g"; made one level at a
// time so that the depth is not limited by the length of a path. The
// names a relative walk reports, sorted.
std::vector<std::string> makeDeepTree(const std::string& root, int p_Depth) {
    std::vector<std::string> names;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path;
    for (int i = 0; i < p_Depth && fd >= 0; ++i) {
        path += (path.empty() ? "" : "/") + std::string("d");
        names.push_back(path);
        if (::mkdirat(fd, "d", 0755) != 0) return {};
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ::close(file);
        names.push_back(path + "/f");
        if (i % 7 == 0 && ::mkdirat(fd, "s", 0755) == 0) {
            ::close(::openat(fd, "s/g", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
            names.push_back(path + "/s");
            names.push_back(path + "/s/g");
        }
    }
    if (fd >= 0) ::close(fd);
    return sorted(names);
}

// Every entry of a tree far deeper than the descriptors the process may
// hold is reported, and each file can be read through the walk's own
// entry (its open folder and name).
TEST_F(FileListerTest, ADeepTreeIsWalkedWholeUnderATightDescriptorLimit) {
    const int depth = 300;
    ASSERT_TRUE(makeDir(at("t")));
    const std::vector<std::string> expected = makeDeepTree(at("t"), depth);
    ASSERT_EQ(expected.size(), static_cast<size_t>(2 * depth + 2 * ((depth + 6) / 7)));
    const std::string base = m_dir.path();
    const cmntest::ChildResultT child = cmntest::runChild(base, "", [&] {
        const rlimit tight = {64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &tight) != 0) return 10;
        FileNameC root = name(base + "/t");
        RecordingSinkT sink;
        if ((new FileListerC(&root, c_listRecursive | c_listRelative))->listAll(&sink) != 0) return 11;
        std::vector<std::string> listed;
        for (const std::string& seen : sink.m_seen) listed.push_back(seen.substr(2));
        if (sorted(listed) != expected || !sink.m_warnings.empty()) {
            fprintf(stderr, "listed %zu of %zu, %zu warnings\n", listed.size(), expected.size(),
                    sink.m_warnings.size());
            return 12;
        }
        // Pulled: each file's status through its folder and name.
        FileListerC* pulling = new FileListerC(&root, c_listRecursive | c_listRelative);
        size_t files = 0;
        FileNameC* file = nullptr;
        FileInfoC* info = nullptr;
        while (pulling->getNext(file, info, nullptr) == 0) {
            struct stat st;
            if (file == nullptr || info == nullptr) return 13;
            if (info->isFile()) {
                if (::fstatat(pulling->entryFolder(), pulling->entryName(), &st, 0) != 0) return 14;
                ++files;
            }
            delete file;
            delete info;
        }
        delete pulling;
        return files == expected.size() / 2 ? 0 : 15;
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(child.m_code, 0) << readFile(m_dir.file("stderr"));
}

// A folder the walk had to close and that was replaced meanwhile is not
// entered again through its name: it is reported once as unreadable
// (ESTALE) and nothing of the new folder is listed.
TEST_F(FileListerTest, AFolderReplacedWhileClosedIsReportedNotFollowed) {
    const int depth = static_cast<int>(FileListerC::c_openLevels) + 10;
    ASSERT_FALSE(makeDeepTree(m_dir.path(), depth).empty());
    ASSERT_TRUE(makeDir(at("d/d/late")));
    ASSERT_TRUE(writeFile(at("d/d/late/x"), "x"));
    FileNameC root = fn("");
    FileListerC* pulling = new FileListerC(&root, c_listRecursive | c_listRelative);
    std::string deepest(2 * depth - 1, 'd');
    for (size_t i = 1; i < deepest.size(); i += 2) deepest[i] = '/';
    FileNameC* file = nullptr;
    FileInfoC* info = nullptr;
    std::vector<std::string> seen;
    std::vector<std::string> failed;
    bool swapped = false;
    while (pulling->getNext(file, info, nullptr) == 0) {
        if (file == nullptr) {
            ASSERT_NE(pulling->failedFolder(), nullptr);
            failed.push_back(str(pulling->failedFolder()->getPath()));
            EXPECT_EQ(pulling->err_code, 0xE0000000u | ESTALE);
            pulling->clearError();
            continue;
        }
        seen.push_back(str(file->getPath()));
        if (!swapped && seen.back() == deepest) {
            // d/d is closed by now: put another folder in its place.
            ASSERT_EQ(::rename(at("d/d").c_str(), at("moved").c_str()), 0);
            ASSERT_TRUE(makeDir(at("d/d")));
            ASSERT_TRUE(makeDir(at("d/d/planted")));
            swapped = true;
        }
        delete file;
        delete info;
    }
    delete pulling;
    ASSERT_TRUE(swapped);
    EXPECT_EQ(failed, std::vector<std::string>{"d/d"});
    for (const std::string& name : seen) EXPECT_EQ(name.find("planted"), std::string::npos) << name;
}

class CountingServiceT : public FlnFileServiceC {
public:
    FileInfoC* getInfo(const FileNameC* name, BooleanT follow_links) override {
        ++m_asked;
        return FlnFileServiceC::getInfo(name, follow_links);
    }
    int m_asked = 0;
};

TEST_F(FileListerTest, AReplacedServiceIsAskedForEachEntry) {
    makeSmallTree();
    CountingServiceT counting;
    SetFileService(&counting);
    std::vector<std::string> names = listing("d", c_listRecursive | c_listRelative);
    SetFileService(nullptr);
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"a", "b", "b/c"}));
    EXPECT_EQ(counting.m_asked, 3);
}

}  // namespace
