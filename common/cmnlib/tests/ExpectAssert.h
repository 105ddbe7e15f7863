// Runs code that should break an invariant in a child with ASSERT_CONTINUE set
// and reports what assert.log received and what the child answered.
#pragma once

#include <string>

#include "common/cmnlib/tests/ForkChild.h"

namespace cmntest {

struct AssertRunT {
    bool m_exited;
    int m_answer;       // the body's result (0..255)
    std::string m_log;  // the text of assert.log
};

template <typename BodyT>
AssertRunT runContinuingAssert(BodyT body) {
    TempDirT dir;
    ChildResultT result = runChild(dir.path(), "ASSERT_CONTINUE", body);
    return {result.m_exited, result.m_code, readFile(dir.file("assert.log"))};
}

}  // namespace cmntest
