// libFuzzer target: any bytes as a run record. A record that is read is
// written again and reads back the same (a commit's fields only with its
// copy, which makes it one); nothing crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tracker/trklib/TrkRunRecord.h"

// A broken invariant: its text on standard error, then abort.
#define FUZZ_CHECK(ok) ((ok) ? (void)0 : (std::fprintf(stderr, "broken: %s\n", #ok), std::abort()))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TrkRunRecordT record;
    std::string why;
    if (!TrkParseRunRecord(text, record, why)) return 0;
    const std::string written = TrkRunRecordText(record);
    TrkRunRecordT again;
    FUZZ_CHECK(TrkParseRunRecord(written, again, why));
    FUZZ_CHECK(TrkRunRecordText(again) == written);
    // What the record holds is written: a commit only with its copy.
    FUZZ_CHECK(again.m_Mark == record.m_Mark && again.m_Folders == record.m_Folders &&
          again.m_HasCommit == record.m_HasCommit);
    if (record.m_HasSettings) FUZZ_CHECK(again.m_Settings == record.m_Settings);
    if (record.m_HasCommit) {
        FUZZ_CHECK(again.m_Commit.m_Copy == record.m_Commit.m_Copy &&
              again.m_Commit.m_Before == record.m_Commit.m_Before &&
              again.m_Commit.m_Superseded == record.m_Commit.m_Superseded);
    }
    return 0;
}
