// The error buffer: sequences, checkpoints and rollback, coalescing,
// references and per-thread buffers.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/Error.h"
#include "common/error/impl/ErrBufImplC.h"
#include "common/error/impl/ErrThreadSlot.h"
#include "common/error/tests/ErrTestSupport.h"

using errtest::s;
using errtest::str;

namespace {

// A buffer of its own, outside any thread's slot.
class ErrBufTest : public ::testing::Test {
protected:
    void TearDown() override { m_buf->release(); }
    void record(ErrorT err, ErrSevT sev, const char* text) { m_buf->error(err, sev, s(text)); }
    std::string problemAt(size_t i) { return str(m_buf->get(i)->problem()); }

    ErrBufI* m_buf = new ErrBufImplC;
};

TEST_F(ErrBufTest, SequencesStartAtOne) {
    EXPECT_EQ(m_buf->checkpoint(), 1u);
    EXPECT_EQ(m_buf->count(), 0u);
    record(0xE06B035C, ERR_SEV_ERROR, "first");
    ASSERT_EQ(m_buf->count(), 1u);
    EXPECT_EQ(m_buf->get(0)->sequence(), 1u);
    record(2, ERR_SEV_WARN, "second");
    record(3, ERR_SEV_INFO, "third");
    EXPECT_EQ(m_buf->checkpoint(), 4u);
    EXPECT_EQ(m_buf->get(2)->sequence(), 3u);
    EXPECT_EQ(m_buf->get(3), nullptr);
}

TEST_F(ErrBufTest, RecordsWhateverSeverity) {
    record(5, ERR_SEV_NONE, "quiet");
    ASSERT_EQ(m_buf->count(), 1u);
    EXPECT_EQ(m_buf->get(0)->severity(), ERR_SEV_NONE);
}

TEST_F(ErrBufTest, RollbackRemovesFromCheckpointOn) {
    record(1, ERR_SEV_ERROR, "one");
    record(2, ERR_SEV_ERROR, "two");
    record(3, ERR_SEV_ERROR, "three");
    m_buf->rollback(2);
    ASSERT_EQ(m_buf->count(), 1u);
    EXPECT_EQ(problemAt(0), "one");
    // Sequence numbers are not reused after a rollback.
    EXPECT_EQ(m_buf->checkpoint(), 4u);
    record(4, ERR_SEV_ERROR, "four");
    EXPECT_EQ(m_buf->get(1)->sequence(), 4u);
    m_buf->rollback(m_buf->checkpoint());
    EXPECT_EQ(m_buf->count(), 2u);
    m_buf->rollback(1);
    EXPECT_EQ(m_buf->count(), 0u);
}

TEST_F(ErrBufTest, CoalesceJoinsAndEmpties) {
    record(1, ERR_SEV_WARN, "careful");
    record(2, ERR_SEV_ERROR, "P\x01R");
    record(3, ERR_SEV_INFO, "note");
    ErrSevT worst = ERR_SEV_FATAL;
    EXPECT_EQ(str(m_buf->coalesce(worst)), "careful\nP\nR\nnote");
    EXPECT_EQ(worst, ERR_SEV_ERROR);
    EXPECT_EQ(m_buf->count(), 0u);
    EXPECT_EQ(m_buf->checkpoint(), 4u);
}

TEST_F(ErrBufTest, CoalesceOfEmptyBuffer) {
    ErrSevT worst = ERR_SEV_FATAL;
    EXPECT_EQ(str(m_buf->coalesce(worst)), "");
    EXPECT_EQ(worst, ERR_SEV_NONE);
}

TEST_F(ErrBufTest, ResetAndDestroy) {
    record(1, ERR_SEV_ERROR, "one");
    record(2, ERR_SEV_ERROR, "two");
    record(3, ERR_SEV_ERROR, "three");
    EXPECT_EQ(m_buf->destroy(1), 0);
    ASSERT_EQ(m_buf->count(), 2u);
    EXPECT_EQ(problemAt(0), "one");
    EXPECT_EQ(problemAt(1), "three");
    m_buf->reset();
    EXPECT_EQ(m_buf->count(), 0u);
    EXPECT_EQ(m_buf->checkpoint(), 4u);
}

TEST_F(ErrBufTest, DestroyPastEndIsBrokenInvariant) {
    cmntest::TempDirT dir;
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [this] {
        m_buf->destroy(m_buf->count());
        return 0;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(result.m_code, 1);
    EXPECT_NE(cmntest::readFile(dir.file("assert.log")).find("destroy element past end"),
              std::string::npos);
}

TEST_F(ErrBufTest, RetainKeepsBufferAlive) {
    EXPECT_EQ(m_buf->retain(), 0);
    record(1, ERR_SEV_ERROR, "kept");
    EXPECT_EQ(m_buf->release(), 0);
    ASSERT_EQ(m_buf->count(), 1u);
    EXPECT_EQ(problemAt(0), "kept");
}

TEST(ErrThreadBufTest, EachThreadHasItsOwnBuffer) {
    ErrBufI* mine = getErrBuf(2);
    EXPECT_EQ(getErrBuf(2), mine);
    ErrBufI* theirs = nullptr;
    std::thread worker([&theirs] {
        theirs = getErrBuf(2);
        EXPECT_EQ(theirs->checkpoint(), 1u);
        Error(0xE06B035C, "in the worker");
        // Held beyond the thread's end, as a joining thread does.
        theirs->retain();
    });
    worker.join();
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    ASSERT_EQ(theirs->count(), 1u);
    EXPECT_EQ(str(theirs->get(0)->problem()), "in the worker");
    EXPECT_EQ(theirs->release(), 0);
}

TEST(ErrThreadBufTest, DestroyErrBufEmptiesTheSlot) {
    std::thread worker([] {
        ErrBufI* first = ErrThreadBuffer();
        first->error(1, ERR_SEV_ERROR, s("x"));
        destroyErrBuf();
        ErrBufI* second = ErrThreadBuffer();
        EXPECT_EQ(second->count(), 0u);
        EXPECT_EQ(second->checkpoint(), 1u);
        destroyErrBuf();
        destroyErrBuf();  // nothing left to release
    });
    worker.join();
}

}  // namespace
