// What the calling thread's error buffer holds, as the tests look at it.
#pragma once

#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/testsupport/StringText.h"

namespace testsupport {

// The codes in the calling thread's error buffer, oldest first.
inline std::vector<ErrorT> recordedCodes() {
    std::vector<ErrorT> codes;
    ErrBufI* buf = getErrBuf(2);
    for (size_t i = 0; i < buf->count(); ++i) {
        codes.push_back(buf->get(i)->error());
    }
    return codes;
}

// The code of the newest entry, 0 when the buffer is empty.
inline ErrorT lastCode() {
    ErrBufI* buf = getErrBuf(2);
    return buf->count() == 0 ? 0 : buf->get(buf->count() - 1)->error();
}

// The text of the newest entry, "" when the buffer is empty.
inline std::string lastText() {
    ErrBufI* buf = getErrBuf(2);
    return buf->count() == 0 ? std::string() : str(buf->get(buf->count() - 1)->message());
}

// The errors recorded by the calling thread since construction; rolled back
// at the end.
class ErrorsSeenC {
  public:
    ErrorsSeenC() : m_buf(getErrBuf(2)), m_start(m_buf->checkpoint()), m_count(m_buf->count()) {}
    ~ErrorsSeenC() { m_buf->rollback(m_start); }
    ErrorsSeenC(const ErrorsSeenC&) = delete;
    ErrorsSeenC& operator=(const ErrorsSeenC&) = delete;
    size_t count() const { return m_buf->count() - m_count; }
    // The newest code or text recorded since construction; 0 or "" when none.
    ErrorT last() const { return count() == 0 ? 0 : m_buf->get(m_buf->count() - 1)->error(); }
    std::string lastMessage() const {
        return count() == 0 ? std::string() : str(m_buf->get(m_buf->count() - 1)->message());
    }

  private:
    ErrBufI* m_buf;
    ErrSequenceT m_start;
    size_t m_count;
};

}  // namespace testsupport
