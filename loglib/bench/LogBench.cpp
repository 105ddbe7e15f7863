// Log calls through the manager to the file logger against fprintf with a
// flush per line, the same calls refused by the level filter, and URL
// password removal over 1 MB holding 10,000 URLs against sed; and the log
// call against fprintf + fflush side by side in one run, with the ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/benchkit/PairedBench.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "loglib/log_SecureURL.h"
#include "sxklib/SXContextC.h"

namespace {

const char c_record[] = "\001\001i\001copied %1$s to %2$s in %3$d ms";

std::string tempDir() {
    char tmpl[] = "/tmp/log_bench_XXXXXX";
    const char* made = mkdtemp(tmpl);
    return made != nullptr ? made : "/tmp";
}

env_EnvironmentC& logEnv(const std::string& p_File, const char* p_Level) {
    static env_EnvironmentC* env = new env_EnvironmentC();
    env->Get(env_EnvOptsC(StringC("LogFile", "utf8"), 0)).Set(StringC(p_File.c_str(), "utf8"));
    env->Get(env_EnvOptsC(StringC("LogModules", "utf8"), 0)).Set(StringC("default", "utf8"));
    env->Get(env_EnvOptsC(StringC("LogLevel", "utf8"), 0)).Set(StringC(p_Level, "utf8"));
    env->Get(env_EnvOptsC(StringC("LogFlags", "utf8"), 0)).Set(StringC("1", "utf8"));
    return *env;
}

void logCalls(benchmark::State& p_State, const char* p_Level) {
    const std::string dir = tempDir();
    SXContextC::Current().SetEnv(logEnv(dir + "/bench.log", p_Level));
    log_LogManagerI& log = log_LogManagerC::Instance();
    int i = 0;
    for (auto _ : p_State) {
        log.Log('G', 0, 7, 1, c_record, "/var/tmp/source.sxi", "/srv/upload/source.sxi.gz", ++i);
    }
    log_LogManagerC::ReleaseInstance(true);
    unlink((dir + "/bench.log").c_str());
    rmdir(dir.c_str());
}

void BM_LogToFile(benchmark::State& p_State) { logCalls(p_State, "A-z"); }
void BM_LogRefusedByFilter(benchmark::State& p_State) { logCalls(p_State, "P"); }

// The reference line: the same header fields and message by fprintf.
void fprintfLine(FILE* p_Out, int p_Count) {
    char when[64];
    const time_t now = time(nullptr);
    struct tm local;
    strftime(when, sizeof when, "%c", localtime_r(&now, &local));
    fprintf(p_Out, "[%s (%c, %d)] {%d} copied %s to %s in %d ms\n", when, 'G', 0, getpid(),
            "/var/tmp/source.sxi", "/srv/upload/source.sxi.gz", p_Count);
    fflush(p_Out);
}

void BM_FprintfFlushPerLine(benchmark::State& p_State) {
    const std::string dir = tempDir();
    FILE* out = fopen((dir + "/ref.log").c_str(), "a");
    int i = 0;
    for (auto _ : p_State) {
        fprintfLine(out, ++i);
    }
    fclose(out);
    unlink((dir + "/ref.log").c_str());
    rmdir(dir.c_str());
}

// Rounds of 10,000 lines each way, alternating.
void BM_LogToFileVsFprintf(benchmark::State& p_State) {
    const int batch = 10000;
    const std::string dir = tempDir();
    SXContextC::Current().SetEnv(logEnv(dir + "/bench.log", "A-z"));
    log_LogManagerI& log = log_LogManagerC::Instance();
    FILE* out = fopen((dir + "/ref.log").c_str(), "a");
    int i = 0;
    benchkit::runPaired(
        p_State, 20, batch,
        [&] {
            for (int n = 0; n < batch; ++n) {
                log.Log('G', 0, 7, 1, c_record, "/var/tmp/source.sxi", "/srv/upload/source.sxi.gz",
                        ++i);
            }
        },
        [&] {
            for (int n = 0; n < batch; ++n) fprintfLine(out, ++i);
        });
    fclose(out);
    log_LogManagerC::ReleaseInstance(true);
    unlink((dir + "/bench.log").c_str());
    unlink((dir + "/ref.log").c_str());
    rmdir(dir.c_str());
}

// About 1 MB: 10,000 lines, each with one URL holding a password.
std::string urlText() {
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += "upload " + std::to_string(i) + " to ftp://user" + std::to_string(i) +
                ":secret@host.example.com/incoming/dir and then some more words of the log line here "
                "to fill it up to about a hundred bytes\n";
    }
    return text;
}

void BM_SecureUrl1MB(benchmark::State& p_State) {
    const std::string text = urlText();
    for (auto _ : p_State) {
        std::string copy = text;
        log_SecureURLBytes(copy);
        benchmark::DoNotOptimize(copy.data());
    }
    p_State.SetBytesProcessed(static_cast<int64_t>(p_State.iterations() * text.size()));
}

void BM_SedSameScrub1MB(benchmark::State& p_State) {
    const std::string dir = tempDir();
    const std::string in = dir + "/urls.txt";
    FILE* file = fopen(in.c_str(), "w");
    const std::string text = urlText();
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    const std::string command = "sed -E 's#(://[^:/ ]*):[^/ ]*@#\\1@#g' " + in + " > /dev/null";
    for (auto _ : p_State) {
        if (system(command.c_str()) != 0) {
            p_State.SkipWithError("sed failed");
            break;
        }
    }
    p_State.SetBytesProcessed(static_cast<int64_t>(p_State.iterations() * text.size()));
    unlink(in.c_str());
    rmdir(dir.c_str());
}

}  // namespace

BENCHMARK(BM_LogToFile)->Iterations(200000);
BENCHMARK(BM_FprintfFlushPerLine)->Iterations(200000);
BENCHMARK(BM_LogRefusedByFilter)->Iterations(200000);
BENCHMARK(BM_LogToFileVsFprintf)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecureUrl1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SedSameScrub1MB)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
