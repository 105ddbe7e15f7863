// Building the package database from the machine's dpkg, beside Debian's
// tools doing the same work (dpkg-query for the installed packages, one awk
// over the file lists, cdb -c); and looking paths up through PackageDbC,
// beside bare cdb_find and cdb_read, also side by side in one run with the
// ratio (CPU time of the calling thread).
#include <benchmark/benchmark.h>
#include <cdb.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Packaging/pkglib/PackageDbC.h"
#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageListerC.h"
#include "common/benchkit/PairedBench.h"

namespace {

constexpr int c_lookups = 100000;

struct FolderT {
    FolderT() {
        char name[] = "/tmp/pkgdb_bench_XXXXXX";
        const char* made = mkdtemp(name);
        path = made != nullptr ? made : "/tmp";
    }
    ~FolderT() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

FolderT& folder() {
    static FolderT s_folder;
    return s_folder;
}

StringC text(const std::string& s) { return StringC(s.data(), s.size(), StringC::CC_UTF8); }

// The reference build, through /bin/sh: the tool's own pipeline.
int shellBuild(const std::string& out) {
    const std::string script =
        "dpkg-query -W -f '${db:Status-Abbrev}\\x1f${binary:Package}\\x1f${Version}\\n' >/dev/null && "
        "awk '{n=FILENAME; sub(/.*\\//,\"\",n); sub(/\\.list$/,\"\",n); print $0, n}' "
        "/var/lib/dpkg/info/*.list | cdb -c -m " + out;
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_BuildDatabaseDpkg(benchmark::State& state) {
    const std::string path = folder().path + "/ours.cdb";
    for (auto _ : state) {
        PackageDbC db(text(path));
        if (db.buildDatabase(text("DPKG")) != 0) state.SkipWithError("build failed");
    }
    state.counters["children"] = 2;
}

void BM_BuildWithDebianTools(benchmark::State& state) {
    const std::string path = folder().path + "/tools.cdb";
    for (auto _ : state) {
        if (shellBuild(path) != 0) state.SkipWithError("pipeline failed");
    }
}

// Paths of the machine's packages, cycled through by the lookups.
const std::vector<std::string>& paths() {
    static const std::vector<std::string> s_paths = [] {
        std::vector<std::string> all;
        PackageListerC* lister = PackageListerC::NewPackageLister(text("DPKG"), 1);
        PackageInfoC* p = nullptr;
        if (lister->startEnum() == 0) {
            while (lister->getNext(p) == 0 && all.size() < static_cast<size_t>(c_lookups)) {
                for (size_t i = 0; i < p->m_FileList.size(); ++i) {
                    const UTF8T* b = p->m_FileList[i].utf8();
                    all.emplace_back(reinterpret_cast<const char*>(b), p->m_FileList[i].utf8Bytes());
                    p->m_FileList[i].utf8Release(b);
                }
            }
        }
        delete lister;
        return all;
    }();
    return s_paths;
}

std::string builtDatabase() {
    static const std::string s_path = [] {
        const std::string path = folder().path + "/lookups.cdb";
        PackageDbC db(text(path));
        (void)db.buildDatabase(text("DPKG"));
        return path;
    }();
    return s_path;
}

size_t lookUpThroughDb(PackageDbC& db, const std::vector<StringC>& texts) {
    size_t found = 0;
    for (int i = 0; i < c_lookups; ++i) {
        PackageInfoC* p = nullptr;
        if (db.packageFromPath(texts[static_cast<size_t>(i) % texts.size()], &p) == 0) ++found;
        delete p;
    }
    return found;
}

size_t lookUpBare(struct cdb& reader, const std::vector<std::string>& keys,
                  std::vector<char>& buffer) {
    size_t found = 0;
    for (int i = 0; i < c_lookups; ++i) {
        const std::string& k = keys[static_cast<size_t>(i) % keys.size()];
        if (cdb_find(&reader, k.data(), static_cast<unsigned>(k.size())) > 0) {
            buffer.resize(cdb_datalen(&reader));
            if (cdb_read(&reader, buffer.data(), cdb_datalen(&reader), cdb_datapos(&reader)) == 0) {
                ++found;
            }
        }
    }
    benchmark::DoNotOptimize(buffer.data());
    return found;
}

std::vector<StringC> keyTexts() {
    std::vector<StringC> texts;
    for (const std::string& k : paths()) texts.push_back(text(k));
    return texts;
}

void BM_PackageFromPath(benchmark::State& state) {
    const std::vector<StringC> texts = keyTexts();
    PackageDbC db(text(builtDatabase()));
    size_t found = 0;
    for (auto _ : state) {
        found += lookUpThroughDb(db, texts);
    }
    state.counters["found"] = static_cast<double>(found);
}

// The built database opened with the bare library.
struct BareReaderT {
    BareReaderT() : fd(open(builtDatabase().c_str(), O_RDONLY | O_CLOEXEC)) {
        ok = fd >= 0 && cdb_init(&reader, fd) == 0;
    }
    ~BareReaderT() {
        if (ok) cdb_free(&reader);
        if (fd >= 0) close(fd);
    }
    int fd;
    bool ok = false;
    struct cdb reader {};
};

void BM_BareCdbFindAndRead(benchmark::State& state) {
    const std::vector<std::string>& keys = paths();
    BareReaderT bare;
    if (!bare.ok) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<char> buffer;
    size_t found = 0;
    for (auto _ : state) {
        found += lookUpBare(bare.reader, keys, buffer);
    }
    state.counters["found"] = static_cast<double>(found);
}

// Rounds of 100,000 look-ups each way, alternating.
void BM_PackageFromPathVsBareCdb(benchmark::State& state) {
    const std::vector<StringC> texts = keyTexts();
    const std::vector<std::string>& keys = paths();
    PackageDbC db(text(builtDatabase()));
    BareReaderT bare;
    if (!bare.ok) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<char> buffer;
    size_t ours = 0;
    size_t ref = 0;
    benchkit::runPaired(
        state, 20, c_lookups, [&] { ours += lookUpThroughDb(db, texts); },
        [&] { ref += lookUpBare(bare.reader, keys, buffer); });
    if (ours != ref) state.SkipWithError("found counts differ");
}

}  // namespace

BENCHMARK(BM_BuildDatabaseDpkg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildWithDebianTools)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageFromPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCdbFindAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageFromPathVsBareCdb)->Unit(benchmark::kMillisecond)->Iterations(1);
