// FTPDataC: the data connection of one FTP transfer (download, upload or
// listing), a stream of the transfer layer. It connects to the port the
// server announced (at the control connection's peer), and lets its user
// read or write only once the server has accepted the transfer command.
#pragma once

#include "common/netlib/StreamC.h"

class FTPC;
class InetAddressC;

constexpr ErrorT c_errFtpWriteOnDownload = 0xE0500007;
constexpr ErrorT c_errFtpReadOnUpload = 0xE0500008;

class FTPDataC : public StreamC, public StreamWatcherC {
public:
    // stream (owned, may be null) is the data socket; file (copied, null
    // for a listing of the current directory) the remote path.
    FTPDataC(StreamC* stream, const char* file, BooleanT put, FTPC* control,
             StreamWatcherC* watcher);
    ~FTPDataC() override;
    FTPDataC(const FTPDataC&) = delete;
    FTPDataC& operator=(const FTPDataC&) = delete;

    int NumParamValues(StreamReportT which) override;
    // SR_NeedAuthorisation: "FTP"; SR_Tail: the restart offset's address
    // (index 0 only).
    const char* Parameter(StreamReportT which, int index) override;
    // SR_Tail: value points at an unsigned long, the restart offset.
    BooleanT SetParam(StreamReportT which, const char* value) override;
    void AtDestroy() override;
    sxoff_t read(char* buf, sxoff_t n) override;
    sxoff_t write(const char* buf, sxoff_t n) override;
    void flush() override;
    BooleanT Readable() override;
    BooleanT Writable() override;
    // Stores the size and reports SR_ContentLength to the watcher.
    BooleanT ContentLength(sxoff_t n) override;
    sxoff_t ContentLength() override { return content_length; }
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;

    // The server's data address (dotted text) and port.
    void SetAddress(const char* host, PortT port);
    // Connects the data socket; true when one exists afterwards.
    BooleanT Open(ErrorT& error);
    unsigned long Offset() const { return restart; }
    void ServerReady() { server_ready = true; }
    const char* File() const { return file; }
    BooleanT IsPut() const { return put; }

    StreamC* stream;
    FTPC* control;
    char* file;
    InetAddressC* addr;
    PortT port;
    BooleanT put;
    BooleanT connected;
    sxoff_t content_length;
    BooleanT release_control;
    unsigned long restart;
    BooleanT server_ready;
    BooleanT connecting;
};
