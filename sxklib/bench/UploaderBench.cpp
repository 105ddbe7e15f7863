// The kit uploader against curl, both to nginx WebDAV on loopback in the
// same run: 1 000 files of 1 KB sent one by one through UploadFile (the
// upload engine's way: a free-space check for each), the same folder through
// UploadFolder, and `curl -T "{f1,...}"` over one connection. Counters: the
// requests per file and the connections nginx saw.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/netlib/HTTPC.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/string/api/StringC.h"
#include "common/testsupport/servers/NginxC.h"
#include "sxklib/SxkUploaderC.h"

namespace {

constexpr int c_nFiles = 1000;

struct SetupT {
    testsupport::NginxC web;
    std::string folder;              // the files, named f<i>.xml
    std::vector<std::string> names;  // as the engine passes them: relative
    std::string curlList;
    bool ok = false;
};

SetupT& setup() {
    static SetupT* s = [] {
        SetupT* t = new SetupT;
        t->ok = t->web.Start();
        t->folder = t->web.Dir() + "/batch";
        mkdir(t->folder.c_str(), 0755);
        t->curlList = "{";
        for (int i = 0; i < c_nFiles; ++i) {
            const std::string n = "f" + std::to_string(i) + ".xml";
            std::ofstream(t->folder + "/" + n) << std::string(1024, 'x');
            t->names.push_back(n);
            t->curlList += (i ? "," : "") + t->folder + "/" + n;
        }
        t->curlList += "}";
        // UploadFile names files relative to the current directory.
        if (chdir(t->folder.c_str()) != 0) t->ok = false;
        return t;
    }();
    return *s;
}

StringC sys8(const std::string& s) { return StringC(s.c_str(), StringC::CC_SYS8); }

// Times one upload per iteration and reports nginx's requests and
// connections for the last one.
template <class UploadT>
void measure(benchmark::State& state, UploadT upload) {
    SetupT& s = setup();
    if (!s.ok) {
        state.SkipWithError("nginx did not start");
        return;
    }
    size_t requests = 0;
    size_t connections = 0;
    int round = 0;
    for (auto _ : state) {
        const size_t before = s.web.AccessLog().size();
        if (!upload(s, s.web.Url("/run" + std::to_string(round++) + "/"))) {
            state.SkipWithError("the upload failed");
            return;
        }
        const std::vector<std::string> log = s.web.AccessLog(before + c_nFiles);
        std::set<std::string> seen;
        for (size_t i = before; i < log.size(); ++i) seen.insert(log[i].substr(0, log[i].find(' ')));
        requests = log.size() - before;
        connections = seen.size();
    }
    state.counters["requests_per_file"] = static_cast<double>(requests) / c_nFiles;
    state.counters["connections"] = static_cast<double>(connections);
}

bool viaUploader(SetupT& s, const std::string& location, bool folder) {
    bool ok;
    {
        SxkUploaderC up(sys8(location));
        ok = up.Connect(StringC(), StringC(), StringC(), 0, 0, 0) == 0;
        if (folder) {
            ok = ok && up.UploadFolder(sys8(s.folder)) == 0;
        } else {
            for (size_t i = 0; ok && i < s.names.size(); ++i) ok = up.UploadFile(sys8(s.names[i])) == 0;
        }
    }
    delete HTTPC::PersistentConnectionsWeakRef();
    return ok;
}

void BM_KitUploadFile1000(benchmark::State& state) {
    measure(state, [](SetupT& s, const std::string& url) { return viaUploader(s, url, false); });
}
void BM_KitUploadFolder1000(benchmark::State& state) {
    measure(state, [](SetupT& s, const std::string& url) { return viaUploader(s, url + "up/", true); });
}
void BM_CurlUpload1000(benchmark::State& state) {
    measure(state, [](SetupT& s, const std::string& url) {
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("curl", "curl", "-s", "-f", "-o", "/dev/null", "-T", s.curlList.c_str(),
                   url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    });
}

BENCHMARK(BM_KitUploadFile1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KitUploadFolder1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlUpload1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
