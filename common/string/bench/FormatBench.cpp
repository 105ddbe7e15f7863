// Formatting a typical message (four arguments, one of them a StringC)
// against snprintf into a std::string, and the parts of its cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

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

}  // namespace
