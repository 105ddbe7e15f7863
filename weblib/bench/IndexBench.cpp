// Loading, saving and the conditional reading of a 100,000-line contents
// index against a plain C++ reader and writer doing the same work
// (std::getline joining continuations, name, value and tags split with the
// quote rule into a vector and a map by name; fwrite).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebAppC.h"
#include "weblib/WebLineC.h"

namespace {

// Counts logical lines, so a continued item counts once although it takes two physical lines.
constexpr int c_nLines = 100000;
// This cap is reached: sections start at multiples of 90, the last one at i = 89910, and later
// multiples of 90 become ordinary file entries.
constexpr int c_nSections = 1000;

// Headers, then file entries with six tags, registry and preference items,
// comments, continued lines and conditional sections.
std::string MakeIndex() {
    std::string text =
        "Title: \"Bench Application\"\nVersion: 5.1\nCopyright: \"(c) nobody\"\nFormat: 5.1\n"
        "Application: bench.app\nComment: \"generated\"\n\n";
    // The seven header lines above, with the blank one that ends them.
    int lines = 7;
    int sections = 0;
    // The line count ends the loop, not i. A section uses one i for five lines, so 7 + 1000 * 5 +
    // 94993 single entries reach 100,000 when i is 95993.
    for (int i = 0; lines < c_nLines; ++i) {
        const std::string n = std::to_string(i);
        if (i % 90 == 0 && sections < c_nSections) {
            text += "#if OS == linux && GUIType == motif\n";
            text += "File: \"lib/linux" + n + ".so\"; size=" + n + "; MD5=0123456789abcdef0123456789abcdef; "
                    "href=pkg/l" + n + "; version=1." + n + "; encoding=gzip; xfersize=10\n";
            text += "#else\nFile: lib/other" + n + "; size=1\n#endif\n";
            lines += 5;
            ++sections;
            continue;
        }
        switch (i % 6) {
            case 0:
            case 1:
            case 2:
                text += "File: \"bin/file " + n + "\"; size=" + n +
                        "; MD5=0123456789abcdef0123456789abcdef; href=pkg/f" + n + "; version=2." + n +
                        "; encoding=gzip; xfersize=" + n + "\n";
                break;
            case 3: text += "Registry: set; root=HKLM; key=\"Software\\\\Bench\"; name=v" + n + "; value=" + n + "\n"; break;
            case 4: text += "Preference: set; file=app.ini; section=s" + n + "; key=k; value=\\\n" + n + "\n"; break;
            default: text += "; comment " + n + "\n"; break;
        }
        ++lines;
    }
    return text;
}

struct BenchFilesT {
    std::string m_dir;
    std::string m_size;
    BenchFilesT() {
        // Static, so that it outlives this constructor and stays available to the context for the
        // whole run.
        static env_EnvironmentC s_env;
        SXContextC::Current().SetEnv(s_env);
        // A writable array, because mkdtemp replaces the X characters in place.
        char templ[] = "/tmp/sxcbenchXXXXXX";
        m_dir = mkdtemp(templ);
        // The temporary stream is closed at the end of this statement, so the index is complete on
        // disk before a benchmark opens it.
        std::ofstream(m_dir + "/contents.sxc", std::ios::binary) << MakeIndex();
    }
};

const BenchFilesT& Files() {
    // Built at the first call. The benchmarks call Files before their timed loops, so making the
    // index is not measured.
    static const BenchFilesT s_files;
    return s_files;
}

// The reference: one record per logical line.
struct RefLineT {
    // RefLoad leaves the name empty for comments, directives and blank lines and puts the whole
    // line into m_value; RefSave tells the two kinds apart by that.
    std::string m_name;
    std::string m_value;
    std::vector<std::pair<std::string, std::string>> m_tags;
};

// Reads one field and leaves p_i on the ';' or '=' that ends it, or at the end of the text. A
// quoted field loses its escaping backslashes, and whatever follows its closing quote is passed
// over up to the next ';'.
std::string RefField(const std::string& p_s, size_t& p_i) {
    while (p_i < p_s.size() && p_s[p_i] == ' ') ++p_i;
    std::string out;
    if (p_i < p_s.size() && p_s[p_i] == '"') {
        for (++p_i; p_i < p_s.size() && p_s[p_i] != '"'; ++p_i) {
            if (p_s[p_i] == '\\' && p_i + 1 < p_s.size()) ++p_i;
            out += p_s[p_i];
        }
        while (p_i < p_s.size() && p_s[p_i] != ';') ++p_i;
    } else {
        while (p_i < p_s.size() && p_s[p_i] != ';' && p_s[p_i] != '=') out += p_s[p_i++];
        while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    return out;
}

void RefLoad(const std::string& p_Path, std::vector<RefLineT>& p_Lines,
             std::unordered_map<std::string, size_t>& p_ByName) {
    std::ifstream in(p_Path, std::ios::binary);
    std::string physical;
    std::string line;
    while (std::getline(in, physical)) {
        // The carriage return has to go first, or a continuation backslash in front of it would
        // not be the last character.
        if (!physical.empty() && physical.back() == '\r') physical.pop_back();
        if (!physical.empty() && physical.back() == '\\') {
            physical.pop_back();
            // The parts collect in line, which is cleared only after a logical line is stored:
            // "value=\" followed by "4" is split later as "value=4".
            line += physical;
            continue;
        }
        line += physical;
        RefLineT rec;
        const size_t colon = line.find(':');
        // A colon was found, so the line is not empty and line[0] can be read. Comments and
        // directives may hold colons too and are kept whole.
        if (colon != std::string::npos && line[0] != ';' && line[0] != '#') {
            rec.m_name = line.substr(0, colon);
            size_t i = colon + 1;
            rec.m_value = RefField(line, i);
            while (i < line.size()) {
                // Steps over the ';' that ended the field before. For "File: lib/other0; size=1"
                // the next field is "size", which stops at '=', and the second read takes "1" and
                // reaches the end.
                ++i;
                std::string tag = RefField(line, i);
                std::string value;
                if (i < line.size() && line[i] == '=') {
                    ++i;
                    value = RefField(line, i);
                }
                rec.m_tags.emplace_back(std::move(tag), std::move(value));
            }
            // Must come before the push_back, while the size is still the index this record will
            // get and before rec is moved from. For a repeated name and value, emplace keeps the
            // first index.
            p_ByName.emplace(rec.m_name + rec.m_value, p_Lines.size());
        } else {
            rec.m_value = line;
        }
        p_Lines.push_back(std::move(rec));
        line.clear();
    }
}

void RefSave(const std::string& p_Path, const std::vector<RefLineT>& p_Lines) {
    FILE* fp = fopen(p_Path.c_str(), "wb");
    std::string out;
    for (const RefLineT& l : p_Lines) {
        out.clear();
        if (l.m_name.empty()) {
            out = l.m_value;
        } else {
            out = l.m_name + ": \"" + l.m_value + "\"";
            for (const auto& t : l.m_tags) out += "; " + t.first + " = \"" + t.second + "\"";
        }
        out += '\n';
        fwrite(out.data(), 1, out.size(), fp);
    }
    fclose(fp);
}

void BM_WebLoad(benchmark::State& p_State) {
    const BenchFilesT& f = Files();
    for (auto _ : p_State) {
        // Made inside the loop, so construction and destruction are timed together with Load.
        WebAppC app(0);
        benchmark::DoNotOptimize(app.Load(f.m_dir.c_str(), "", "contents.sxc"));
    }
}

void BM_RefLoad(benchmark::State& p_State) {
    const BenchFilesT& f = Files();
    for (auto _ : p_State) {
        // Fresh containers for each pass, so that their release is timed as the destruction of the
        // WebAppC is in BM_WebLoad.
        std::vector<RefLineT> lines;
        std::unordered_map<std::string, size_t> byName;
        RefLoad(f.m_dir + "/contents.sxc", lines, byName);
        benchmark::DoNotOptimize(lines.data());
    }
}

void BM_WebSave(benchmark::State& p_State) {
    const BenchFilesT& f = Files();
    WebAppC app(0);
    // Loaded once ahead of the loop, so the timing covers Save alone; each pass writes to the same
    // path.
    app.Load(f.m_dir.c_str(), "", "contents.sxc");
    const std::string out = f.m_dir + "/web.out";
    for (auto _ : p_State) benchmark::DoNotOptimize(app.Save(out.c_str()));
}

void BM_RefSave(benchmark::State& p_State) {
    const BenchFilesT& f = Files();
    std::vector<RefLineT> lines;
    std::unordered_map<std::string, size_t> byName;
    RefLoad(f.m_dir + "/contents.sxc", lines, byName);
    const std::string out = f.m_dir + "/ref.out";
    for (auto _ : p_State) RefSave(out, lines);
}

void BM_WebNextMatchingLine(benchmark::State& p_State) {
    const BenchFilesT& f = Files();
    for (auto _ : p_State) {
        WebAppC app(0);
        // Both readers share this stream, so the headers must be consumed before the items are
        // asked for. Each returned line is deleted here before the next is read.
        FILE* fp = app.OpenIndex(f.m_dir.c_str(), "", "contents.sxc");
        app.ReadHeaders(fp);
        while (WebLineC* line = app.NextMatchingLine(fp, "linux", "motif")) delete line;
        fclose(fp);
    }
}

BENCHMARK(BM_WebLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebNextMatchingLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
