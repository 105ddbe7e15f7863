// Helpers shared by the file library's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/string/api/StringC.h"

namespace filetest {

inline StringC s(const std::string& text) { return StringC(text.data(), text.size(), "utf8"); }

inline std::string str(const StringC& text) {
    const UTF8T* p = text.utf8();
    std::string out(reinterpret_cast<const char*>(p), text.utf8Bytes());
    text.utf8Release(p);
    return out;
}

// The codes in the calling thread's error buffer, oldest first.
inline std::vector<ErrorT> recordedCodes() {
    std::vector<ErrorT> codes;
    ErrBufI* buf = getErrBuf(2);
    for (size_t i = 0; i < buf->count(); ++i) {
        codes.push_back(buf->get(i)->error());
    }
    return codes;
}

// The text of the newest entry, "" when the buffer is empty.
inline std::string lastText() {
    ErrBufI* buf = getErrBuf(2);
    if (buf->count() == 0) {
        return "";
    }
    return str(buf->get(buf->count() - 1)->message());
}

// Starts and ends each test with an empty buffer on the calling thread.
class ErrBufFixture : public ::testing::Test {
protected:
    void SetUp() override { getErrBuf(2)->reset(); }
    void TearDown() override { getErrBuf(2)->reset(); }
};

}  // namespace filetest
