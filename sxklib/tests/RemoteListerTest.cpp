// The remote lister over a recording directory: walk order, the sink's
// answers, relative names, the current folder and names a server should not
// send.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "NetKitSupport.h"
#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "sxklib/RemoteFileListerC.h"
#include "sxklib/SxkNetErrors.h"
#include "sxklib/SxkNetFileListSinkC.h"

namespace {

using kittest::FakeDirC;

// Records "name" or "name/" and answers from a table by name.
struct AnsweringSinkT : FileListSinkI {
    // Files are recorded under their bare name, folders with a slash behind it. The same text is
    // the key into answers, so "a/" steers the folder a and would not match a file called a.
    ActionT addFile(FileNameC* n) override { return add(n, ""); }
    ActionT addDir(FileNameC* n) override { return add(n, "/"); }
    // Unlike the other two callbacks, this one gets a const name and does not delete it. Warnings
    // leave no trace in seen.
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    // The sink owns the name it is handed: the text is copied out first, then the object is
    // deleted. Keys must match the name as delivered, so under c_listRelative a nested folder
    // needs its path, as in "a/a1/".
    ActionT add(FileNameC* n, const char* suffix) {
        const std::string name = kittest::text(n) + suffix;
        delete n;
        seen.push_back(name);
        auto it = answers.find(name);
        return it != answers.end() ? it->second : every;
    }
    std::vector<std::string> seen;
    std::map<std::string, ActionT> answers;
    ActionT every = Continue;
};

// Picks the listing requests out of the directory's recorded calls, in order, and strips the "ls "
// prefix: "ls /r/b" becomes "/r/b". Other calls, such as "cd /", are skipped.
std::vector<std::string> listings(const FakeDirC& dir) {
    std::vector<std::string> l;
    for (const std::string& c : dir.calls) {
        if (c.rfind("ls ", 0) == 0) l.push_back(c.substr(3));
    }
    return l;
}

class RemoteListerTest : public testsupport::ErrBufFixture {
protected:
    // Keys of the tree are full paths and values are the entries in listing order; a trailing
    // slash marks a folder. A folder that is to be walked into needs an entry under its own full
    // path too.
    void SetUp() override {
        ErrBufFixture::SetUp();
        dir.tree["/r"] = {"f1", "a/", "b/"};
        dir.tree["/r/a"] = {"fa", "a1/"};
        dir.tree["/r/a/a1"] = {"deep"};
        dir.tree["/r/b"] = {"fb"};
    }
    // Builds a new lister for each walk, so nothing queued or cancelled carries over. Both dir and
    // a reused sink do keep their records between walks.
    ErrorT walk(FileListFlagsT flags, AnsweringSinkT& sink) {
        RemoteFileListerC lister(&dir, FileNameC(StringC("/r", StringC::CC_ASCII)), flags);
        return lister.listAll(&sink);
    }
    FakeDirC dir;
};

TEST_F(RemoteListerTest, SlotOrderAndLayout) {
    // getNext is overloaded three times, so those entries spell out the member type to select one
    // overload; the order of the rows is the order being checked.
    const testsupport::SlotT slots[] = {
        SLOT_AS(RemoteFileListerC, getNext, ErrorT (RemoteFileListerC::*)(FileListSinkI*)),
        SLOT(RemoteFileListerC, listAll),
        SLOT_AS(RemoteFileListerC, getNext, ErrorT (RemoteFileListerC::*)(FileNameC*&, BooleanT&)),
        SLOT_AS(RemoteFileListerC, getNext, ErrorT (RemoteFileListerC::*)(FileNameC*&, FileInfoC*&)),
        SLOT(RemoteFileListerC, cancel),
        SLOT(RemoteFileListerC, ascend),
        SLOT(RemoteFileListerC, clearError),
    };
    testsupport::expectSlots(slots, sizeof slots / sizeof slots[0], 2);
    const testsupport::SlotT sinkSlots[] = {SLOT(SxkNetFileListSinkC, addFile),
                                            SLOT(SxkNetFileListSinkC, addDir),
                                            SLOT(SxkNetFileListSinkC, warning)};
    testsupport::expectSlots(sinkSlots, 3, 2);
    // Compares relative positions at compile time. Swapping two of these fields stops the build,
    // while a change in a field's size alone does not.
    static_assert(FIELD_OFFSET(RemoteFileListerC, net_p) < FIELD_OFFSET(RemoteFileListerC, root_p) &&
                      FIELD_OFFSET(RemoteFileListerC, root_p) <
                          FIELD_OFFSET(RemoteFileListerC, recursive) &&
                      FIELD_OFFSET(RemoteFileListerC, recursive) <
                          FIELD_OFFSET(RemoteFileListerC, relative) &&
                      FIELD_OFFSET(RemoteFileListerC, relative) <
                          FIELD_OFFSET(RemoteFileListerC, start_p) &&
                      FIELD_OFFSET(RemoteFileListerC, start_p) <
                          FIELD_OFFSET(RemoteFileListerC, stack),
                  "lister fields in their documented order");
    static_assert(FIELD_OFFSET(SxkNetFileListSinkC, m_files) <
                      FIELD_OFFSET(SxkNetFileListSinkC, m_dirs),
                  "files before folders");
}

TEST_F(RemoteListerTest, WalkOrderAndRelativeNames) {
    AnsweringSinkT sink;
    // All entries of /r are reported before any descent, so a/ and b/ come before b/fb. Listing /r
    // queues a, then b; b is taken first, then a, whose listing queues a1.
    EXPECT_EQ(0u, walk(c_listRecursive | c_listRelative, sink));
    // One request per folder; the last folder found is listed next.
    EXPECT_EQ((std::vector<std::string>{"/r", "/r/b", "/r/a", "/r/a/a1"}), listings(dir));
    EXPECT_EQ((std::vector<std::string>{"f1", "a/", "b/", "b/fb", "a/fa", "a/a1/", "a/a1/deep"}),
              sink.seen);
    // Without relative names the directory's own names pass unchanged.
    AnsweringSinkT plain;
    // The directory appends to its call record, so without this the first walk's four listings
    // would be counted again.
    dir.calls.clear();
    EXPECT_EQ(0u, walk(c_listRecursive, plain));
    EXPECT_EQ((std::vector<std::string>{"f1", "a/", "b/", "fb", "fa", "a1/", "deep"}), plain.seen);
    EXPECT_EQ((std::vector<std::string>{"/r", "/r/b", "/r/a", "/r/a/a1"}), listings(dir));
    // Not recursive: folders are reported, never listed.
    AnsweringSinkT flat;
    dir.calls.clear();
    EXPECT_EQ(0u, walk(c_listRelative, flat));
    EXPECT_EQ((std::vector<std::string>{"f1", "a/", "b/"}), flat.seen);
    EXPECT_EQ((std::vector<std::string>{"/r"}), listings(dir));
}

// A steering answer is not an error: each walk here still returns 0. What changes is the set of
// folders that get listed.
TEST_F(RemoteListerTest, TheSinksAnswersSteerTheWalk) {
    struct CaseT {
        const char* m_name;
        std::map<std::string, FileListSinkI::ActionT> m_answers;
        FileListSinkI::ActionT m_every;
        std::vector<std::string> m_listed;
    };
    // In "prune a" the folder a is not queued, so a1 inside it is not discovered either, while b
    // is still listed. In "abort at a" the queue is empty after a/, then b/ is answered with
    // Continue and queued, which leaves /r and /r/b.
    const CaseT cases[] = {
        {"prune a", {{"a/", FileListSinkI::Prune}}, FileListSinkI::Continue, {"/r", "/r/b"}},
        // Ascend drops the folder queued last (a) and does not queue b
        {"ascend at b", {{"b/", FileListSinkI::Ascend}}, FileListSinkI::Continue, {"/r"}},
        // Ascend with nothing queued changes nothing but the entry itself
        {"ascend at f1", {{"f1", FileListSinkI::Ascend}}, FileListSinkI::Continue,
         {"/r", "/r/b", "/r/a", "/r/a/a1"}},
        // Abort empties the queue; folders found after it are queued again
        {"abort at a", {{"a/", FileListSinkI::Abort}}, FileListSinkI::Continue, {"/r", "/r/b"}},
        // Abort to everything: the folder's listing ends, then the walk
        {"abort all", {}, FileListSinkI::Abort, {"/r"}},
    };
    // The row's name is added to each failure message, since all rows share the same two checks.
    for (const CaseT& c : cases) {
        dir.calls.clear();
        AnsweringSinkT sink;
        sink.answers = c.m_answers;
        sink.every = c.m_every;
        EXPECT_EQ(0u, walk(c_listRecursive | c_listRelative, sink)) << c.m_name;
        EXPECT_EQ(c.m_listed, listings(dir)) << c.m_name;
    }
    AnsweringSinkT sink;
    // With Abort as the answer to f1 already, a/ and b/ are still delivered: Abort does not cut
    // short the listing in progress, it leaves nothing to list afterwards.
    sink.every = FileListSinkI::Abort;
    dir.calls.clear();
    walk(c_listRecursive | c_listRelative, sink);
    EXPECT_EQ((std::vector<std::string>{"f1", "a/", "b/"}), sink.seen);
}

TEST_F(RemoteListerTest, TheCurrentFolderIsRestored) {
    AnsweringSinkT sink;
    walk(c_listRecursive, sink);
    // Looking at the last call shows that the folder is set back after the final listing, not
    // between listings.
    EXPECT_EQ("cd /", dir.calls.back());  // it had none
    dir.m_sDir = "/work/here";
    dir.calls.clear();
    walk(c_listRecursive, sink);
    EXPECT_EQ("cd /work/here", dir.calls.back());
    // Also after a failing listing, which is the walk's result.
    dir.listFails = {"/r/a"};
    dir.calls.clear();
    AnsweringSinkT failing;
    // The folder a1 is known from the listing of /r/a, so when that listing fails there is no
    // request for /r/a/a1. The failure is returned, yet the cd back still follows it.
    EXPECT_EQ(0xE0500111u, walk(c_listRecursive | c_listRelative, failing));
    EXPECT_EQ((std::vector<std::string>{"/r", "/r/b", "/r/a"}), listings(dir));
    EXPECT_EQ("cd /work/here", dir.calls.back());
}

TEST_F(RemoteListerTest, NamesThatAreNoPlainComponentAreDropped) {
    // Covers the dot names with and without the folder mark, embedded and leading slashes, a
    // backslash and the empty name. Joined to /r, "x/../../etc/" would lead to /etc. The explicit
    // length 5 keeps the embedded NUL; without it the string would end as the acceptable name
    // "nul".
    dir.tree["/r"] = {"ok", ".", "..", "../", "./", "x/../../etc/", "/etc/", "a/b",
                      std::string("nul\0x", 5), "back\\slash/", "", "sub/"};
    dir.tree["/r/sub"] = {"inner"};
    AnsweringSinkT sink;
    EXPECT_EQ(0u, walk(c_listRecursive | c_listRelative, sink));
    // A rejected name is dropped whole, not shortened: "a/b" does not turn up as "b". Its
    // neighbours are unaffected, and the walk reports no error.
    EXPECT_EQ((std::vector<std::string>{"ok", "sub/", "sub/inner"}), sink.seen);
    // Rejected folders are not queued either, so sub is the one folder listed below the root.
    EXPECT_EQ((std::vector<std::string>{"/r", "/r/sub"}), listings(dir));
}

TEST_F(RemoteListerTest, OnlyListAllWalks) {
    RemoteFileListerC lister(&dir, FileNameC(StringC("/r", StringC::CC_ASCII)), c_listRecursive);
    // The type of the second argument, BooleanT or FileInfoC*, decides which getNext overload is
    // called.
    FileNameC* name = nullptr;
    BooleanT isDir = false;
    FileInfoC* info = nullptr;
    AnsweringSinkT sink;
    EXPECT_EQ(c_errSxkUnsupported, lister.getNext(&sink));
    EXPECT_EQ(c_errSxkUnsupported, lister.getNext(name, isDir));
    EXPECT_EQ(c_errSxkUnsupported, lister.getNext(name, info));
    EXPECT_EQ(c_errSxkUnsupported, lister.ascend());
    lister.clearError();
    EXPECT_EQ(0u, buf()->count());
    // A cancelled lister has nothing left to walk.
    EXPECT_EQ(0u, lister.cancel());
    // Cancelling before the start also removes the root, so listAll succeeds without a single
    // listing or callback. The one call on record is the cd that restores the folder.
    EXPECT_EQ(0u, lister.listAll(&sink));
    EXPECT_TRUE(sink.seen.empty());
    EXPECT_TRUE(dir.calls.size() == 1 && dir.calls[0] == "cd /");
}

// Entries are counted from the top: with one, two, three pushed, top(0) is three and top(2) is
// one. Asking beyond the bottom, as top(3) does, yields an entry with a null name.
TEST_F(RemoteListerTest, TheDirStack) {
    RemoteDirStackC stack;
    for (const char* n : {"one", "two", "three"}) {
        stack.push(RemoteDirStackEntC{new FileNameC(StringC(n, StringC::CC_ASCII))});
    }
    EXPECT_EQ(3u, stack.size());
    EXPECT_EQ("three", kittest::text(stack.top(0).dirname_p));
    EXPECT_EQ("one", kittest::text(stack.top(2).dirname_p));
    EXPECT_EQ(nullptr, stack.top(3).dirname_p);
    // Removes the top entry without handing it back: three is gone, so the following pop returns
    // two and one entry remains.
    stack.explode();
    RemoteDirStackEntC popped = stack.pop();
    EXPECT_EQ("two", kittest::text(popped.dirname_p));
    // pop passes ownership of the name to the caller, so it has to be deleted here.
    delete popped.dirname_p;
    EXPECT_EQ(1u, stack.size());
    // Popping an empty stack is allowed and gives a null name, which callers can use as the end
    // mark.
    EXPECT_EQ(nullptr, RemoteDirStackC().pop().dirname_p);
    // The rest goes with the stack.
}

}  // namespace
