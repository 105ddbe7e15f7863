// The file service, the lister and the stream reader side by side with the
// system's tools: a walk of /usr against find, a large copy against cp, and
// reading a million lines against getline(3), also side by side in one run
// with their ratio.
//
// The copy size is 1 GiB, or FSVC_BENCH_COPY_MB megabytes, and shrinks to a
// quarter of the free space of the temporary directory when that is short.
#include <benchmark/benchmark.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/benchkit/PairedBench.h"
#include "common/file/FileInfoC.h"
#include "common/file/FileListerC.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/StreamReaderC.h"

namespace {

StringC text(const std::string& s) { return StringC(s.c_str(), StringC::CC_UTF8); }

// A scratch directory with the input files, removed at exit.
class ScratchT {
public:
    ScratchT() {
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp != nullptr ? tmp : "/tmp") + "/fsvc_bench_XXXXXX";
        m_dir = mkdtemp(&tmpl[0]) != nullptr ? tmpl : "/tmp";
    }
    ~ScratchT() {
        std::string cmd = "rm -rf '" + m_dir + "'";
        if (system(cmd.c_str()) != 0) {
            fprintf(stderr, "could not remove %s\n", m_dir.c_str());
        }
    }
    std::string file(const char* name) const { return m_dir + "/" + name; }
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
};

ScratchT& scratch() {
    static ScratchT s_scratch;
    return s_scratch;
}

long long copyBytes() {
    long long mb = 1024;
    if (const char* env = getenv("FSVC_BENCH_COPY_MB")) {
        mb = atoll(env);
    }
    struct statvfs fs;
    if (statvfs(scratch().dir().c_str(), &fs) == 0) {
        long long quarter = static_cast<long long>(fs.f_bavail) * fs.f_frsize / 4 / (1 << 20);
        mb = std::min(mb, quarter);
    }
    return std::max(mb, 1LL) << 20;
}

// The copy source, made once.
const std::string& bigFile() {
    static const std::string s_path = [] {
        std::string path = scratch().file("big");
        FILE* f = fopen(path.c_str(), "wb");
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>(i * 131 + 7);
        }
        for (long long left = copyBytes(); f != nullptr && left > 0; left -= 1 << 20) {
            fwrite(block.data(), 1, block.size(), f);
        }
        if (f != nullptr) {
            fclose(f);
        }
        return path;
    }();
    return s_path;
}

// A million lines of 20 to 60 characters, made once.
const std::string& linesFile() {
    static const std::string s_path = [] {
        std::string path = scratch().file("lines");
        FILE* f = fopen(path.c_str(), "wb");
        for (int i = 0; f != nullptr && i < 1000000; ++i) {
            fprintf(f, "line %07d %.*s\n", i, 8 + i % 40,
                    "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ");
        }
        if (f != nullptr) {
            fclose(f);
        }
        return path;
    }();
    return s_path;
}

long long run(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    long long value = -1;
    if (p != nullptr) {
        if (fscanf(p, "%lld", &value) != 1) {
            value = -1;
        }
        pclose(p);
    }
    return value;
}

void BM_WalkUsrFind(benchmark::State& state) {
    long long files = 0;
    for (auto _ : state) {
        files = run("find /usr -type f 2>/dev/null | wc -l");
    }
    state.counters["files"] = static_cast<double>(files);
}

// find with a test that needs each file's status, as the walk with status has.
void BM_WalkUsrFindStat(benchmark::State& state) {
    long long files = 0;
    for (auto _ : state) {
        files = run("find /usr -type f -links +0 2>/dev/null | wc -l");
    }
    state.counters["files"] = static_cast<double>(files);
}

// Walks /usr with a fresh lister per iteration; count(lister) pulls the
// whole walk and answers what it counted.
template <class CountT>
void walkUsr(benchmark::State& state, const char* counter, CountT count) {
    long long counted = 0;
    for (auto _ : state) {
        FileNameC usr(text("/usr"));
        counted = count(FileService()->getLister(&usr, c_listRecursive));
    }
    state.counters[counter] = static_cast<double>(counted);
}

// Names and kinds only, as getNext(file, is_dir) hands them out.
void BM_WalkUsrLister(benchmark::State& state) {
    walkUsr(state, "non-dirs", [](FileListerI* lister) {
        long long entries = 0;
        FileNameC* file = nullptr;
        BooleanT isDir = 0;
        while (lister->getNext(file, isDir) == 0) {
            entries += file != nullptr && !isDir ? 1 : 0;
            delete file;
        }
        return entries;
    });
}

// With the status of every entry, counting regular files as find does.
void BM_WalkUsrListerStatus(benchmark::State& state) {
    walkUsr(state, "files", [](FileListerI* lister) {
        long long files = 0;
        FileNameC* file = nullptr;
        FileInfoC* info = nullptr;
        while (lister->getNext(file, info) == 0) {
            files += info != nullptr && info->isFile() ? 1 : 0;
            delete file;
            delete info;
        }
        return files;
    });
}

void BM_CopyCp(benchmark::State& state) {
    const std::string& from = bigFile();
    const std::string to = scratch().file("copy_cp");
    for (auto _ : state) {
        if (system(("cp '" + from + "' '" + to + "'").c_str()) != 0) {
            state.SkipWithError("cp failed");
        }
        state.PauseTiming();
        unlink(to.c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * copyBytes());
}

void BM_CopyService(benchmark::State& state) {
    const FileNameC from(text(bigFile()));
    const FileNameC to(text(scratch().file("copy_service")));
    for (auto _ : state) {
        if (FileService()->copy(&from, &to, nullptr, nullptr) != 0) {
            state.SkipWithError("copy failed");
        }
        state.PauseTiming();
        unlink(scratch().file("copy_service").c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * copyBytes());
}

long long getlineLines(const std::string& path) {
    long long lines = 0;
    FILE* f = fopen(path.c_str(), "r");
    char* line = nullptr;
    size_t cap = 0;
    while (getline(&line, &cap, f) >= 0) {
        ++lines;
    }
    free(line);
    fclose(f);
    return lines;
}

long long readerLines(const FileNameC& name) {
    long long lines = 0;
    StreamReaderC* reader = StreamReaderC::openFile(name, true, nullptr, SHARE_READ, false);
    StringC line;
    while (reader->readLine(line) == 0) {
        ++lines;
    }
    delete reader;
    return lines;
}

void BM_LinesGetline(benchmark::State& state) {
    long long lines = 0;
    const std::string& path = linesFile();
    for (auto _ : state) {
        lines = getlineLines(path);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_LinesStreamReader(benchmark::State& state) {
    long long lines = 0;
    const FileNameC name(text(linesFile()));
    for (auto _ : state) {
        lines = readerLines(name);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// The whole file each way per round, alternating; per line.
void BM_LinesStreamReaderVsGetline(benchmark::State& state) {
    const std::string& path = linesFile();
    const FileNameC name(text(path));
    long long ours = 0;
    long long ref = 0;
    benchkit::runPaired(
        state, 10, 1000000, [&] { ours = readerLines(name); }, [&] { ref = getlineLines(path); });
    if (ours != ref) state.SkipWithError("line counts differ");
}

BENCHMARK(BM_WalkUsrFind)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkUsrFindStat)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkUsrLister)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkUsrListerStatus)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyCp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyService)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LinesGetline)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LinesStreamReader)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LinesStreamReaderVsGetline)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
