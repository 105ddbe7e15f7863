// gzcopy of a large XML file beside `gzip -6` of the same file (the
// library's default level is 6). CMN_BENCH_GZ_MB sets the size (default 200).
#include <benchmark/benchmark.h>

#include "common/cmnlib/GzCopy.h"
#include "common/cmnlib/bench/BenchFiles.h"

namespace {

std::string xmlFile() {
    size_t mb = cmnbench::megabytes("CMN_BENCH_GZ_MB", 200);
    return cmnbench::makeFile("inventory.xml", mb, [](std::mt19937& gen) {
        return "<Package name=\"pkg" + std::to_string(gen() % 100000) + "\" version=\"" +
               std::to_string(gen() % 10) + "." + std::to_string(gen() % 100) +
               "\" type=\"DPKG\"/>\n<Content path=\"/usr/lib/x86_64-linux-gnu/lib" +
               std::to_string(gen()) + ".so\" size=\"" + std::to_string(gen() % 1000000) + "\"/>\n";
    });
}

void BM_gzcopy(benchmark::State& state) {
    std::string source = xmlFile();
    std::string target = cmnbench::BenchDirT::get().file("gzcopy.gz");
    for (auto _ : state) {
        if (gzcopy(source.c_str(), target.c_str()) != Z_OK) state.SkipWithError("gzcopy failed");
    }
}

void BM_gzipTool(benchmark::State& state) {
    std::string source = xmlFile();
    std::string target = cmnbench::BenchDirT::get().file("tool.gz");
    for (auto _ : state) {
        if (!cmnbench::run("gzip -6 -n -c " + source + " > " + target))
            state.SkipWithError("gzip failed");
    }
}

BENCHMARK(BM_gzcopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_gzipTool)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
