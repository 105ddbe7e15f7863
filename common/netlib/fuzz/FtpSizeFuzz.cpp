// libFuzzer target: any bytes as an FTP server's answer to SIZE, over a
// scripted control connection that has logged in: SIZE alone, or SIZE as
// the start of a download (its size becomes the transfer's length). The
// first byte chooses. The engine ends in a state of its own, and a length
// taken from the answer is never negative.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPDataC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/URLC.h"
#include "common/netlib/fuzz/PieceStream.h"

// A broken invariant: its text on standard error, then abort.
#define FUZZ_CHECK(ok) ((ok) ? (void)0 : (std::fprintf(stderr, "broken: %s\n", #ok), std::abort()))

namespace {

using netfuzz::PieceStream;

// Drives the engine until it is idle with nothing more to read, or a
// bound of steps; while logging in, each command gets a canned answer.
void drive(FTPC* ftp, PieceStream* raw, BufferedStreamC* buffered, bool login) {
    for (int i = 0; i < 2000; ++i) {
        if (ftp->state == FtpDone || ftp->state == FtpBad) return;
        const bool drained = raw->next >= raw->pieces.size() && buffered->BufferCount() == 0;
        if (drained) {
            if (!login || ftp->state == FtpConn) return;
            raw->pieces.push_back(ftp->command == FTP_User ? "230 in\r\n"
                                  : ftp->command == FTP_Restart ? "350 ok\r\n"
                                                                : "200 ok\r\n");
        }
        ftp->Observe(buffered, SN_Read, 0);
        ftp->PollOrFd(SN_Read);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
    PieceStream* raw = new PieceStream({"220 ready\r\n"});
    BufferedStreamC* buffered = new BufferedStreamC(raw, 512, nullptr);
    URLC url("ftp://127.0.0.1/", nullptr);
    NetParamC param;
    FTPC* ftp = new FTPC(buffered, &url, &param, nullptr);
    ftp->Start();
    drive(ftp, raw, buffered, true);
    if (ftp->state == FtpConn) {
        FTPDataC* transfer = nullptr;
        if ((data[0] & 1) != 0) {
            transfer = ftp->GetFile("/f");
        } else {
            ftp->Size("/f");
        }
        // The answer in pieces of a size the first byte seeds.
        const size_t step = 1 + data[0] % 7;
        for (size_t at = 0; at < answer.size(); at += step) raw->pieces.push_back(answer.substr(at, step));
        drive(ftp, raw, buffered, false);
        FUZZ_CHECK(ftp->state >= FtpWaiting && ftp->state <= FtpDone);
        if (transfer != nullptr && ftp->data == transfer) FUZZ_CHECK(transfer->ContentLength() >= -1);
    }
    ftp->SetWatcher(nullptr);
    ftp->Destroy();
    return 0;
}
