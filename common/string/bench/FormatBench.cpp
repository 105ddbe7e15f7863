// Formatting a typical message (four arguments, one of them a StringC)
// against snprintf into a std::string, and the parts of its cost; then the
// whole call and snprintf side by side in one run, with their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "common/benchkit/PairedBench.h"
#include "common/string/api/ArgListC.h"

namespace {

const int c_messages = 1000000;
const char c_path[] = "/var/lib/agent/inventory/machine.xml";
const char c_target[] = "/tmp/upload";

// The whole call as a caller makes it: the list is built, the text formatted.
void formatTypical(benchmark::State& state, const char* text) {
    const StringC format(text, StringC::CC_ASCII);
    const StringC path(c_path, StringC::CC_ASCII);
    unsigned bytes = 1048576;
    for (auto _ : state) {
        StringC out = StringC::format(format, ArgList << path << c_target << 42 << bytes++);
        benchmark::DoNotOptimize(out);
    }
}

// The engine alone, with the list built once.
void formatPrebuilt(benchmark::State& state, const char* text, const ArgListC& args) {
    const StringC format(text, StringC::CC_ASCII);
    for (auto _ : state) {
        StringC out = StringC::format(format, args);
        benchmark::DoNotOptimize(out);
    }
}

void BM_FormatStringC(benchmark::State& state) {
    formatTypical(state, "Copied %1$S to %2$s: %3$d files, %4$u bytes");
}
BENCHMARK(BM_FormatStringC)->Iterations(c_messages);

void BM_FormatSequential(benchmark::State& state) {
    formatTypical(state, "Copied %S to %s: %d files, %u bytes");
}
BENCHMARK(BM_FormatSequential)->Iterations(c_messages);

void BM_SnprintfStdString(benchmark::State& state) {
    const std::string path(c_path);
    unsigned bytes = 1048576;
    for (auto _ : state) {
        std::string out(256, '\0');
        const int n = snprintf(&out[0], out.size(), "Copied %s to %s: %d files, %u bytes", path.c_str(),
                               c_target, 42, bytes++);
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SnprintfStdString)->Iterations(c_messages);

void BM_FormatPrebuiltList(benchmark::State& state) {
    formatPrebuilt(state, "Copied %1$S to %2$s: %3$d files, %4$u bytes",
                   ArgList << StringC(c_path, StringC::CC_ASCII) << c_target << 42 << 1048576u);
}
BENCHMARK(BM_FormatPrebuiltList)->Iterations(c_messages);

// A one-character text: the call, the new body and its release.
void BM_FormatFixedCost(benchmark::State& state) { formatPrebuilt(state, "x", ArgListNull); }
BENCHMARK(BM_FormatFixedCost)->Iterations(c_messages);

void BM_FormatNumbers(benchmark::State& state) {
    formatPrebuilt(state, "%d %u %x %d", ArgList << 42 << 1048576u << 255 << -7);
}
BENCHMARK(BM_FormatNumbers)->Iterations(c_messages);

void BM_FormatTexts(benchmark::State& state) {
    formatPrebuilt(state, "%S %s", ArgList << StringC(c_path, StringC::CC_ASCII) << c_target);
}
BENCHMARK(BM_FormatTexts)->Iterations(c_messages);

void BM_BuildList(benchmark::State& state) {
    const StringC path(c_path, StringC::CC_ASCII);
    for (auto _ : state) {
        ArgListC args = ArgList << path << c_target << 42 << 1048576u;
        benchmark::DoNotOptimize(args);
    }
}
BENCHMARK(BM_BuildList)->Iterations(c_messages);

// Rounds of 100,000 messages each way, alternating.
void BM_FormatVsSnprintf(benchmark::State& state) {
    const int batch = 100000;
    const StringC format("Copied %1$S to %2$s: %3$d files, %4$u bytes", StringC::CC_ASCII);
    const StringC path(c_path, StringC::CC_ASCII);
    const std::string pathBytes(c_path);
    unsigned bytes = 1048576;
    benchkit::runPaired(
        state, 20, batch,
        [&] {
            for (int n = 0; n < batch; ++n) {
                StringC out = StringC::format(format, ArgList << path << c_target << 42 << bytes++);
                benchmark::DoNotOptimize(out);
            }
        },
        [&] {
            for (int n = 0; n < batch; ++n) {
                std::string out(256, '\0');
                const int len = snprintf(&out[0], out.size(), "Copied %s to %s: %d files, %u bytes",
                                         pathBytes.c_str(), c_target, 42, bytes++);
                out.resize(len > 0 ? static_cast<size_t>(len) : 0);
                benchmark::DoNotOptimize(out);
            }
        });
}
BENCHMARK(BM_FormatVsSnprintf)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
