// The file scan over a generated tree of 100,000 files in 1,000 folders
// (fixed seed, median 8 KB, about 1 GB) against the shell tools doing the
// same reading: with GenerateMD5 against find | xargs md5sum, without it
// against find -printf of size and time. Each iteration runs both sides,
// ours first, each in a child of its own (peak memory is its own); the
// counters are the medians over the iterations. The tree is made once in
// $TMPDIR (or /tmp) and kept for later runs. The package database file is
// rebuilt by the scan before its walk, from a type that lists nothing, so
// the walk's look-ups run against a real (empty) database.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/osilib/OSInfoC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkUnixTrackSoftwareC.h"
#include "tracker/trklib/bench/TrkBenchTrees.h"

namespace {

constexpr int c_Files = 100000;
constexpr int c_Folders = 1000;

std::string treeRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/trk_scan_bench_tree";
}

// Makes the tree unless a finished one is there.
bool makeTree(const std::string& root) {
    const std::string marker = root + ".complete";
    if (::access(marker.c_str(), F_OK) == 0) return true;
    ::mkdir(root.c_str(), 0755);
    std::mt19937 gen(20261215);
    std::lognormal_distribution<double> size(std::log(8192.0), 0.75);
    std::string block(1 << 20, '\0');
    for (char& c : block) c = static_cast<char>(gen());
    for (int d = 0; d < c_Folders; ++d) {
        const std::string folder = root + "/d" + std::to_string(d);
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    for (int i = 0; i < c_Files; ++i) {
        const size_t bytes = std::min<size_t>(static_cast<size_t>(size(gen)), block.size() - 64);
        const std::string path = root + "/d" + std::to_string(i % c_Folders) + "/f" + std::to_string(i) + ".dat";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(block.data() + (i % 64), static_cast<std::streamsize>(bytes));
        if (!out) return false;
    }
    std::ofstream(marker) << "done\n";
    return true;
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB, or 0.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

// Our scan of the tree in this (child) process: the wall time of Track,
// then the growth of the peak RSS over the scan in bytes per Content
// element (the document is kept until the peak is read).
bool ourScan(const std::string& root, bool md5, std::vector<double>& ms) {
    trkbench::useEnvironment(root + ".log");
    TrkPreferencesC prefs;
    const std::pair<const char*, std::string> settings[] = {
        {"IncludeDirectory", root}, {"GenerateMD5", md5 ? "True" : "False"},
        {"IncludeExtension", "*"},  {"VersionInfo", "True"},
        {"Recurse", "True"},         {"DateTimeFormat", "%Y%m%dT%H%M%S"},
        {"IncludeExecutables", "True"},
        {"PackageDatabasePath", root + ".cache/packagedb.cdb"},
        {"PackageDatabaseTypes", "IA"}};
    for (const auto& s : settings) prefs.AddValue(trkbench::u8(s.first), trkbench::u8(s.second), 1);
    // The tree's own file system, wherever it lies.
    struct stat st;
    OSFileSystemCollectionC* systems = OSInfoC::Current()->getOSFileSystemList(0);
    for (size_t i = 0; ::stat(root.c_str(), &st) == 0 && systems && i < systems->size(); ++i) {
        if ((*systems)[i]->getDevice() == st.st_dev) {
            prefs.AddValue(TrkPreferencesC::c_IncludeFileSystemType, (*systems)[i]->getFSType(), 1);
        }
    }
    TrkInventoryC* inventory = new TrkInventoryC;
    inventory->AddRef();
    const long before = statusKb("VmRSS");
    trkbench::ClockT clock;
    JexResultT result = 0;
    {
        TrkUnixTrackSoftwareC scan;
        result = scan.Track(inventory, nullptr, nullptr);
    }
    ms.push_back(clock.lap());
    const size_t found = inventory->numChildren();
    ms.push_back((statusKb("VmHWM") - before) * 1024.0 / static_cast<double>(found > 0 ? found : 1));
    inventory->Release();
    return result == 0 && found == static_cast<size_t>(c_Files);
}

bool shell(const std::string& command, std::vector<double>& ms) {
    trkbench::ClockT clock;
    const int status = std::system(command.c_str());
    ms.push_back(clock.lap());
    return status == 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void against(benchmark::State& state, bool md5, const std::string& reference) {
    const std::string root = treeRoot();
    if (!makeTree(root)) {
        state.SkipWithError("the tree could not be made");
        return;
    }
    // Warm the cache once with the reference.
    std::vector<double> warm;
    (void)shell(reference, warm);
    std::vector<double> oursMs, refMs, oursCpu, refCpu, oursPeak, refPeak, perContent;
    for (auto _ : state) {
        const trkbench::StagesT ours = trkbench::inChild([&](std::vector<double>& ms) { return ourScan(root, md5, ms); });
        const trkbench::StagesT ref = trkbench::inChild([&](std::vector<double>& ms) { return shell(reference, ms); });
        if (!ours.m_Ok || !ref.m_Ok) {
            state.SkipWithError("a side failed");
            return;
        }
        oursMs.push_back(ours.m_Ms[0]);
        if (ours.m_Ms.size() > 1) perContent.push_back(ours.m_Ms[1]);
        refMs.push_back(ref.m_Ms[0]);
        oursCpu.push_back(ours.m_CpuMs);
        refCpu.push_back(ref.m_CpuMs);
        oursPeak.push_back(ours.m_PeakKb / 1024.0);
        refPeak.push_back(ref.m_PeakKb / 1024.0);
        state.SetIterationTime(ours.m_Ms[0] / 1000.0);
    }
    state.counters["ours_ms"] = median(oursMs);
    state.counters["tools_ms"] = median(refMs);
    state.counters["ratio"] = median(oursMs) / std::max(1.0, median(refMs));
    state.counters["ours_cpu_ms"] = median(oursCpu);
    state.counters["tools_cpu_ms"] = median(refCpu);
    state.counters["ours_peak_MB"] = median(oursPeak);
    state.counters["tools_peak_MB"] = median(refPeak);
    // Target: at most 300 bytes.
    state.counters["tree_bytes_per_content"] = median(perContent);
}

// Target: ratio at most 1.1.
void BM_ScanWithMD5AgainstMd5sum(benchmark::State& state) {
    const std::string root = treeRoot();
    against(state, true, "find '" + root + "' -type f -name '*.dat' -print0 | xargs -0 md5sum >/dev/null");
}

// Reported, no target.
void BM_ScanWithoutMD5AgainstFindPrintf(benchmark::State& state) {
    const std::string root = treeRoot();
    against(state, false, "find '" + root + "' -type f -name '*.dat' -printf '%s %T@\\n' >/dev/null");
}

}  // namespace

BENCHMARK(BM_ScanWithMD5AgainstMd5sum)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanWithoutMD5AgainstFindPrintf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
