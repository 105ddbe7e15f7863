// Runs the HTTP engine over a scripted connection: the watcher plays the
// method object (it writes the request line) and reads the body.
#pragma once

#include <strings.h>

#include <string>

#include "NetTestSupport.h"
#include "ScriptServer.h"
#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/LoginMemo.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/URLProxyC.h"

namespace nettest {

// Closes the kept connections, forgets the proxy settings (both made on
// first use) and who asked for a login, so that each test starts without them.
inline void dropTransferState() {
    delete HTTPC::PersistentConnectionsWeakRef();
    delete URLProxyC::SettingsWeakRef();
    URLProxyC::s_settings = nullptr;
    // A later server may get a port an earlier one had.
    LoginMemo::Clear();
}

struct EngineRun {
    HttpStateT state = HttpStart;
    ErrorT error = 0;
    int status = 0;
    std::string body;
    std::string request;
    bool reusable = false;
    bool http11 = false;
    size_t connects = 0;
    int setCookies = 0;
    int allowValues = 0;
    bool allowPresent = false;
    std::string location;
    size_t locationReports = 0;
    size_t serverEvents = 0;
};

// piece 0 feeds the response whole; bodyBytes of the request body (of
// reqLength) are written after the headers.
inline EngineRun runEngine(const std::string& response, size_t piece, NetParamC* param = nullptr,
                           CredentialC* cred = nullptr, sxoff_t reqLength = -1,
                           const char* referer = nullptr, sxoff_t bodyBytes = 0) {
    EngineRun run;
    ScriptedStream* raw = new ScriptedStream(nullptr);
    raw->readable = raw->writable = true;
    for (size_t at = 0; at < response.size(); at += piece == 0 ? response.size() : piece) {
        raw->feed(response.substr(at, piece == 0 ? std::string::npos : piece));
    }
    BufferedStreamC* buffered = new BufferedStreamC(raw, 512, nullptr);
    URLC url("http://127.0.0.1/", nullptr);
    RecordingWatcher w(SN_Read | SN_Connect | SN_Report | SN_Close | SN_Error | SN_Event);
    HTTPC* http = new HTTPC(buffered, &url, false, &w, referer, param, cred, nullptr, "Keep-Alive");
    w.onEvent = [&](EventStreamC*, StrNotifyT e, long p) {
        if (e == SN_Report && p == SR_AboutToRequest) http->write("GET / HTTP/1.0\r\n", 16);
        if (e == SN_Report && p == SR_Location) {
            ++run.locationReports;
            run.location = http->Parameter(SR_Location, 0);
        }
        if (e == SN_Event && p == 34) ++run.serverEvents;
        if (e == SN_Connect) ++run.connects;
        if (e == SN_Read) {
            char b[4096];
            const sxoff_t n = http->read(b, sizeof b);
            if (n > 0) run.body.append(b, static_cast<size_t>(n));
        }
    };
    http->Start();
    if (reqLength >= 0) http->ContentLength(reqLength);
    http->Writable();
    if (bodyBytes > 0) {
        const std::string body(static_cast<size_t>(bodyBytes), 'b');
        http->write(body.data(), bodyBytes);
    }
    buffered->flush();
    run.request = raw->written;
    for (int i = 0; i < 200000; ++i) {
        if (http->state == HttpIdle || http->state == HttpBad || w.count(SN_Close) > 0) break;
        http->Observe(buffered, SN_Read, 0);
        http->PollOrFd(SN_Read);
    }
    raw->readable = false;
    buffered->readable = false;
    run.state = http->state;
    run.error = http->ErrorCode();
    run.status = http->Response();
    run.http11 = http->http11;
    run.reusable = http->Reuseable();
    run.setCookies = http->header_values[35].NumValues();
    run.allowValues = http->NumParamValues(SR_Allow);
    run.allowPresent = http->Parameter(SR_Allow, 0) != nullptr;
    http->SetWatcher(nullptr);
    http->Destroy();
    return run;
}

}  // namespace nettest
