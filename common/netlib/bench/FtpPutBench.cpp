// FTP uploads to vsftpd on loopback through the transfer driver against
// curl doing the same in the same run: one 512 MB STOR, and 1 000 files of
// 2 KB over one control connection against one curl invocation. Counters:
// the child's peak RSS (MB) and the logins vsftpd saw for the run. vsftpd
// chroots, so the benchmark needs root.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/netlib/bench/UploadBenchSupport.h"
#include "common/testsupport/servers/VsftpdC.h"

namespace {

using testsupport::VsftpdC;

struct FtpSetupT {
    VsftpdC ftp;
    uploadbench::FilesT files;
    bool ok = false;
};

FtpSetupT& ftpSetup() {
    static FtpSetupT* s = [] {
        FtpSetupT* t = new FtpSetupT;
        t->ok = geteuid() == 0 && t->ftp.Start();
        t->files = uploadbench::makeFiles(t->ftp.Dir());
        return t;
    }();
    return *s;
}

size_t logins(const std::string& p_Log) {
    size_t n = 0;
    for (size_t at = p_Log.find("OK LOGIN"); at != std::string::npos; at = p_Log.find("OK LOGIN", at + 1)) {
        ++n;
    }
    return n;
}

void measureFtp(benchmark::State& state, const std::vector<std::string>& argv, double bytes) {
    FtpSetupT& s = ftpSetup();
    if (!s.ok) {
        state.SkipWithError("vsftpd did not start (it needs root)");
        return;
    }
    long rss = 0;
    size_t seen = 0;
    for (auto _ : state) {
        const size_t before = logins(s.ftp.ErrorLog());
        if (uploadbench::run(argv, &rss) != 0) {
            state.SkipWithError("the upload failed");
            return;
        }
        seen = logins(s.ftp.ErrorLog()) - before;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024.0;
    state.counters["logins"] = static_cast<double>(seen);
    state.SetBytesProcessed(static_cast<int64_t>(bytes * static_cast<double>(state.iterations())));
}

std::string uploadUrl() { return ftpSetup().ftp.Url("/upload/"); }

void BM_NetlibStor512MB(benchmark::State& state) {
    measureFtp(state, {NETLIB_TRANSFER, "put", ftpSetup().files.big, uploadUrl()}, 512.0 * 1048576);
}
void BM_CurlStor512MB(benchmark::State& state) {
    measureFtp(state, {"curl", "-s", "-f", "-T", ftpSetup().files.big, uploadUrl()}, 512.0 * 1048576);
}

void BM_NetlibStor1000Files(benchmark::State& state) {
    std::vector<std::string> argv = {NETLIB_TRANSFER, "put"};
    argv.insert(argv.end(), ftpSetup().files.small.begin(), ftpSetup().files.small.end());
    argv.push_back(uploadUrl());
    measureFtp(state, argv, 2048.0 * 1000);
}
void BM_CurlStor1000Files(benchmark::State& state) {
    measureFtp(state, {"curl", "-s", "-f", "-T", ftpSetup().files.curlList, uploadUrl()}, 2048.0 * 1000);
}

BENCHMARK(BM_NetlibStor512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlStor512MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NetlibStor1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlStor1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
