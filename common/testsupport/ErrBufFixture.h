// A fixture that starts and ends each test with an empty error buffer on the
// calling thread.
#pragma once

#include <gtest/gtest.h>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"

namespace testsupport {

class ErrBufFixture : public ::testing::Test {
  protected:
    void SetUp() override { getErrBuf(2)->reset(); }
    void TearDown() override { getErrBuf(2)->reset(); }
    ErrBufI* buf() { return getErrBuf(2); }
    const ErrEntryI* last() { return buf()->get(buf()->count() - 1); }
};

}  // namespace testsupport
