// 10,000 descriptions of about 2 KB read one by one (create, name, title
// and version, destroy) against Python's expat taking the same values from
// the same files in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"

#ifndef OSD_EXPAT_SCRIPT
// The default is relative, so the run must start in the folder that holds osdlib. An override must
// be a string literal, because it is joined to the command text at compile time.
#define OSD_EXPAT_SCRIPT "osdlib/tests/tools/osd_expat_dump.py"
#endif

namespace {

const int c_files = 10000;

// The index makes name, title and version differ from file to file; the version's second part is
// the index modulo 97, so index 5000 gives 1.53.
std::string description(int p_nIndex) {
    std::string text = "<?xml version=\"1.0\"?>\n<SOFTPKG NAME=\"package." + std::to_string(p_nIndex) +
                       "\" VERSION=\"1." + std::to_string(p_nIndex % 97) + "\" TYPE=\"Application\">\n"
                       "  <TITLE>Package number " + std::to_string(p_nIndex) + "</TITLE>\n"
                       "  <ABSTRACT>A package of the benchmark with a few words of abstract text.</ABSTRACT>\n";
    for (int i = 0; i < 3; ++i) {
        // The three blocks differ only in the OS version, 5.0 to 5.2, and the file name,
        // setup0.bin to setup2.bin.
        text += "  <IMPLEMENTATION>\n    <OS VALUE=\"Linux\"><OSVERSION VALUE=\"5." + std::to_string(i) +
                "\"/></OS>\n    <PROCESSOR VALUE=\"x86_64\"/>\n    <LANGUAGE VALUE=\"en\"/>\n"
                "    <DISKSIZE VALUE=\"204800\"/>\n    <DIGEST ALGORITHM=\"MD5\" VALUE=\"d41d8cd98f00b204e9800998ecf8427e\"/>\n"
                "    <CODEBASE FILENAME=\"setup" + std::to_string(i) + ".bin\" HREF=\"files/setup.bin\" SIZE=\"2048\"/>\n"
                "    <Corvane:Prereq TYPE=\"Software\" NAME=\"libc\" VERSION=\"2.31\" MATCH=\"atleast\"/>\n"
                "  </IMPLEMENTATION>\n";
    }
    text += "  <Corvane:Property NAME=\"Vendor\">Example Corporation</Corvane:Property>\n"
            "  <SYMBOL NAME=\"InstallDir\" VALUE=\"/opt/package\" MODE=\"default\"/>\n</SOFTPKG>\n";
    return text;
}

// The files, in a folder of their own that goes at the end of the run.
class FilesT {
public:
    // mkdtemp writes the final name into pattern, which must therefore be a writable array. If it
    // fails, both members stay empty and the benchmarks report an error.
    FilesT() {
        char pattern[] = "/tmp/osd_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        m_sDir = pattern;
        for (int i = 0; i < c_files; ++i) {
            m_Paths.push_back(m_sDir + "/p" + std::to_string(i) + ".osd");
            // The temporary stream closes at the end of the statement, so each file is complete
            // and no descriptors pile up.
            std::ofstream(m_Paths.back()) << description(i);
        }
    }
    // The files go first, because rmdir removes only an empty folder.
    ~FilesT() {
        for (const std::string& path : m_Paths) unlink(path.c_str());
        if (!m_sDir.empty()) rmdir(m_sDir.c_str());
    }
    // A copy would remove the files while the other object still listed them.
    FilesT(const FilesT&) = delete;
    FilesT& operator=(const FilesT&) = delete;

    std::vector<std::string> m_Paths;
    std::string m_sDir;
};

// The first call writes the files and later calls share them. Both benchmarks call it ahead of
// their timed loops, so the writing is not measured.
const std::vector<std::string>& files() {
    static FilesT s_files;
    return s_files.m_Paths;
}

void BM_ReadDescriptions(benchmark::State& p_State) {
    const std::vector<std::string>& paths = files();
    osd_DocumentFactoryC reader;
    size_t bytes = 0;
    for (auto _ : p_State) {
        int found = 0;
        for (const std::string& path : paths) {
            osd_DocumentI* document = reader.CreateDocumentFromFile(path.c_str(), nullptr);
            const char* name = nullptr;
            const char* title = nullptr;
            const char* version = nullptr;
            if (document != nullptr && document->GetName(name) && document->GetTitle(title) &&
                document->GetVersion(version)) {
                ++found;
            }
            // Inside the loop, so the cost of destroying is measured too.
            reader.DestroyDocument(document);
        }
        if (found != c_files) p_State.SkipWithError("a description was not read");
        // The size of description 5000 stands for every file; the real sizes differ by a few
        // digits of the index.
        bytes += static_cast<size_t>(c_files) * description(c_files / 2).size();
    }
    p_State.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_PythonExpatSameValues(benchmark::State& p_State) {
    const std::vector<std::string>& paths = files();
    if (paths.empty()) {
        p_State.SkipWithError("no files");
        return;
    }
    const std::string dir = paths.front().substr(0, paths.front().rfind('/'));
    // popen hands this to a shell, which expands *.osd into the file names.
    const std::string command = "python3 " OSD_EXPAT_SCRIPT " values " + dir + "/*.osd";
    for (auto _ : p_State) {
        FILE* pipe = popen(command.c_str(), "r");
        char line[64] = {0};
        // The null test comes first, so fgets never gets a null pipe. The script's first line must
        // start with the file count, 10000.
        if (pipe == nullptr || std::fgets(line, sizeof line, pipe) == nullptr || std::atoi(line) != c_files) {
            p_State.SkipWithError("the reference did not read every file");
        }
        if (pipe != nullptr) pclose(pipe);
    }
}

BENCHMARK(BM_ReadDescriptions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Wall-clock time is needed here, as the work is done in a child process and would be missing from
// this process's CPU time.
BENCHMARK(BM_PythonExpatSameValues)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
