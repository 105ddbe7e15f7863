// libFuzzer target: any bytes as a trace profile, read from a file of the
// running user's as the tracer reads sxtrack.trace: classes switched on and
// off, wildcards, settings and the file pattern. No trace line is written,
// so no file is made by whatever pattern the bytes name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/testsupport/FuzzScratch.h"
#include "common/tracing/TraceConsumerFileC.h"
#include "common/tracing/api/TraceControllerI.h"

namespace {

// Takes every switch and answers every question with nothing.
class QuietController : public TraceControllerI {
  public:
    ErrorT registerConsumer(TraceConsumerI*, int, int) override { return 0; }
    ErrorT unregisterConsumer(TraceConsumerI*) override { return 0; }
    ErrorT setDetail(TraceConsumerI*, int) override { return 0; }
    ErrorT enable(TraceConsumerI*, const char* trace_class) override { return trace_class != nullptr ? 0 : 1; }
    ErrorT disable(TraceConsumerI*, const char* trace_class) override { return trace_class != nullptr ? 0 : 1; }
    ErrorT inherit(TraceConsumerI*, const char*) override { return 0; }
    ErrorT getValues(const char*, TraceValuesT**) override { return 1; }
    ErrorT setValues(const char*, const TraceValuesT*) override { return 1; }
    ErrorT getChildCount(const char*, int* count_p) override {
        if (count_p != nullptr) *count_p = 0;
        return 0;
    }
    ErrorT getChild(const char*, int, const char**) override { return 1; }
    ErrorT getTimer(TraceTimeT*) override { return 1; }
    ErrorT getTimerFrequency(TraceTimeT*) override { return 1; }
    ErrorT programName(const char** name) override {
        if (name != nullptr) *name = "fuzz";
        return 0;
    }
    ErrorT taskId(int* task_id_p) override {
        if (task_id_p != nullptr) *task_id_p = 1;
        return 0;
    }
    ErrorT traceDescriptionFile(const char** file) override {
        if (file != nullptr) *file = nullptr;
        return 1;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_path = testsupport::fuzzScratchFolder() + "/sxtrack.trace";
    static QuietController s_controller;
    if (size > 64 * 1024) return 0;
    if (!testsupport::writeFuzzFile(s_path, data, size)) return 0;
    TraceConsumerFileC consumer(&s_controller);
    if (consumer.loadProfile(s_path.c_str()) != 0) abort();
    (void)consumer.newClass("Tracker/Preferences");
    int detail = 0;
    (void)consumer.getMaxDetail(&detail);
    return 0;
}
