// What the contents index classes report: an error procedure installed for
// the test's lifetime keeps the code and text of each message.
#pragma once

#include <string>
#include <vector>

#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/testsupport/StringText.h"
#include "weblib/WebMessages.h"

namespace webtest {

struct ReportT {
    ErrorT m_code;
    std::string m_text;
};

inline std::vector<ReportT>& Reports() {
    static std::vector<ReportT> s_reports;
    return s_reports;
}

inline BooleanT RecordReport() {
    ErrBufI* buf = getErrBuf(2);
    if (buf->count() == 0) {
        Reports().push_back({0, std::string()});
    } else {
        const ErrEntryI* e = buf->get(buf->count() - 1);
        Reports().push_back({e->error(), testsupport::str(e->message())});
    }
    return 1;
}

class ReportsSeenC {
  public:
    ReportsSeenC() : m_before(SetCatalogErrorProc(&RecordReport)) { Reports().clear(); }
    ~ReportsSeenC() { SetCatalogErrorProc(m_before); }
    ReportsSeenC(const ReportsSeenC&) = delete;
    ReportsSeenC& operator=(const ReportsSeenC&) = delete;

    const std::vector<ReportT>& all() const { return Reports(); }
    std::vector<ErrorT> codes() const {
        std::vector<ErrorT> out;
        for (const ReportT& r : Reports()) out.push_back(r.m_code);
        return out;
    }
    void clear() { Reports().clear(); }

  private:
    SxkErrorProcT m_before;
};

}  // namespace webtest
