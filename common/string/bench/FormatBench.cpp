// Formatting a typical message (four arguments, one of them a StringC)
// against snprintf into a std::string.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "common/string/api/ArgListC.h"

namespace {

const int c_messages = 1000000;
const char c_path[] = "/var/lib/agent/inventory/machine.xml";
const char c_target[] = "/tmp/upload";

// The whole call as a caller makes it: the list is built, the text formatted.
void BM_FormatStringC(benchmark::State& state) {
    const StringC format("Copied %1$S to %2$s: %3$d files, %4$u bytes", StringC::CC_ASCII);
    const StringC path(c_path, StringC::CC_ASCII);
    unsigned bytes = 1048576;
    for (auto _ : state) {
        StringC out = StringC::format(format, ArgList << path << c_target << 42 << bytes++);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatStringC)->Iterations(c_messages);

void BM_FormatSequential(benchmark::State& state) {
    const StringC format("Copied %S to %s: %d files, %u bytes", StringC::CC_ASCII);
    const StringC path(c_path, StringC::CC_ASCII);
    unsigned bytes = 1048576;
    for (auto _ : state) {
        StringC out = StringC::format(format, ArgList << path << c_target << 42 << bytes++);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatSequential)->Iterations(c_messages);

// The engine alone, with the list built once.
void BM_FormatPrebuiltList(benchmark::State& state) {
    const StringC format("Copied %1$S to %2$s: %3$d files, %4$u bytes", StringC::CC_ASCII);
    const ArgListC args = ArgList << StringC(c_path, StringC::CC_ASCII) << c_target << 42 << 1048576u;
    for (auto _ : state) {
        StringC out = StringC::format(format, args);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatPrebuiltList)->Iterations(c_messages);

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

}  // namespace


namespace {
void BM_FormatFixedCost(benchmark::State& state) {
    const StringC format("x", StringC::CC_ASCII);
    for (auto _ : state) {
        StringC out = StringC::format(format, ArgListNull);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatFixedCost)->Iterations(c_messages);
void BM_FormatNumbers(benchmark::State& state) {
    const StringC format("%d %u %x %d", StringC::CC_ASCII);
    const ArgListC args = ArgList << 42 << 1048576u << 255 << -7;
    for (auto _ : state) {
        StringC out = StringC::format(format, args);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FormatNumbers)->Iterations(c_messages);
void BM_FormatTexts(benchmark::State& state) {
    const StringC format("%S %s", StringC::CC_ASCII);
    const ArgListC args = ArgList << StringC(c_path, StringC::CC_ASCII) << c_target;
    for (auto _ : state) {
        StringC out = StringC::format(format, args);
        benchmark::DoNotOptimize(out);
    }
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
}

