// The inventory output of a run: a 50 MB inventory built through the
// provider shortcuts, written with XmlSaveFile and gzip-compressed with
// CompressInventory, against libxml2's xmlTextWriter writing the same
// elements and gzip -6 on its file. Each side runs in a child of its own:
// its stages and its peak memory are reported as counters.
#include <cstdlib>
#include <string>

#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "tracker/trklib/TrkUnixTrackerC.h"
#include "tracker/trklib/bench/TrkBenchTrees.h"

namespace {

using namespace trkbench;

const std::string c_dir = "/tmp";

// Named by the benchmark process, so the children write the same files.
const std::string c_stem = c_dir + "/trkbench_" + std::to_string(::getpid());

std::string file(const char* name) { return c_stem + name; }

void BM_TrackerOutput(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const StagesT s = inChild([count](std::vector<double>& ms) {
            useEnvironment(file(".log"));
            ClockT clock;
            TrkInventoryC* doc = buildOurs(count, 0);
            ms.push_back(clock.lap());
            FileNameC raw(u8(file(".sxi")));
            FileNameC packed(u8(file(".sxi.gz")));
            const bool saved = XmlSaveFile(&raw, static_cast<TrkXmlDocumentI*>(doc)) == 0;
            ms.push_back(clock.lap());
            TrkUnixTrackerC* tracker = new TrkUnixTrackerC(nullptr);
            tracker->AddRef();
            clock.lap();
            const bool packedOk = tracker->CompressInventory(raw, packed, TrkFileIdT()) == 0;
            ms.push_back(clock.lap());
            tracker->Release();
            doc->Release();
            ms.push_back(clock.lap());
            return saved && packedOk;
        });
        report(state, s, {"build_ms", "save_ms", "compress_ms", "free_ms"});
    }
    for (const char* f : {".sxi", ".sxi.gz", ".log"}) std::remove(file(f).c_str());
}

void BM_Libxml2TextWriterAndGzip(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const StagesT s = inChild([count](std::vector<double>& ms) {
            ClockT clock;
            const bool written = writeLibxml2(file(".ref.xml"), count);
            ms.push_back(clock.lap());
            const std::string gzip = "gzip -6 -c '" + file(".ref.xml") + "' > '" + file(".ref.xml.gz") + "'";
            const bool packed = std::system(gzip.c_str()) == 0;
            ms.push_back(clock.lap());
            return written && packed;
        });
        report(state, s, {"write_ms", "gzip_ms"});
    }
    for (const char* f : {".ref.xml", ".ref.xml.gz"}) std::remove(file(f).c_str());
}

}  // namespace

BENCHMARK(BM_TrackerOutput)->Arg(c_Elements50MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Libxml2TextWriterAndGzip)
    ->Arg(c_Elements50MB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
