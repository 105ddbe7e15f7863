/*
 * Carries one transfer's bytes between its watcher and a data socket, while the control connection
 * decides when they may flow. SetAddress() must come before Open(), which makes the socket with
 * this object as its watcher. From then on the socket's events arrive in Observe(), which records
 * the connection state, drops those of the wrong direction and passes the rest on; Watching() in
 * turn narrows the watcher's wishes to what this direction may poll. Until ServerReady() is called
 * neither reading nor writing is polled for.
 */
#include "common/netlib/FTPDataC.h"

#include <cstring>

#include "common/netlib/ClientSocketC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPUploadEnd.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

// Null stays null, so a listing without a path remains distinct from an empty path. The copy comes
// from new[], hence the delete[] in the destructor.
char* copyOf(const char* p_Text) {
    if (p_Text == nullptr) return nullptr;
    char* copy = new char[std::strlen(p_Text) + 1];
    std::strcpy(copy, p_Text);
    return copy;
}

}  // namespace

FTPDataC::FTPDataC(StreamC* a_stream, const char* a_file, BooleanT a_put, FTPC* a_control,
                   StreamWatcherC* w)
    : StreamC(w), stream(a_stream), control(a_control), file(copyOf(a_file)), addr(nullptr), port(20),
      put(a_put), connected(false), content_length(-1), release_control(false), restart(0),
      server_ready(false), connecting(false) {
    if (stream != nullptr) stream->SetWatcher(this);
    StreamRegistryC::Add(this);
    if (TrcNetlib()) {
        StreamRegistryC::TraceOutput("FTPDataC::FTPDataC(%p, \"%s\", %s, %p, %p) @ %p\n",
                                     static_cast<void*>(a_stream), a_file != nullptr ? a_file : "",
                                     a_put ? "PUT" : "GET", static_cast<void*>(a_control),
                                     static_cast<void*>(w), static_cast<void*>(this));
    }
}

FTPDataC::~FTPDataC() {
    NotifyDestroy();
    if (TrcNetlib()) StreamRegistryC::TraceOutput("FTPDataC::~FTPDataC() @ %p\n", static_cast<void*>(this));
    if (stream != nullptr) {
        // Detached first, so that nothing the socket reports while it is destroyed reaches
        // Observe() on this half-dismantled object.
        stream->SetWatcher(nullptr);
        stream->Destroy();
    }
    delete[] file;
    delete addr;
    StreamRegistryC::Remove(this);
}

void FTPDataC::AtDestroy() {
    if (control == nullptr) return;
    FTPC* bound = control;
    // Cleared before the calls below, so a nested or second call returns at once. An owner that
    // has set control to null itself skips this hand-over altogether.
    control = nullptr;
    bound->SetData(nullptr);
    bound->SetWatcher(nullptr);
    bound->AwaitClose(release_control);
}

int FTPDataC::NumParamValues(StreamReportT which) {
    return which == SR_NeedAuthorisation || which == SR_Tail ? 1 : 0;
}

const char* FTPDataC::Parameter(StreamReportT which, int index) {
    if (index != 0) return nullptr;
    if (which == SR_NeedAuthorisation) return "FTP";
    // Not text: the pointer leads to the raw bytes of restart inside this object, so it is valid
    // only as long as the object is.
    if (which == SR_Tail) return reinterpret_cast<const char*>(&restart);
    return nullptr;
}

BooleanT FTPDataC::SetParam(StreamReportT which, const char* value) {
    if (which != SR_Tail || value == nullptr) return false;
    // Copies sizeof(unsigned long) raw bytes, so value must point at that many; a decimal string
    // would be misread.
    std::memcpy(&restart, value, sizeof restart);
    return true;
}

sxoff_t FTPDataC::read(char* buf, sxoff_t n) {
    if (put) {
        error = c_errFtpReadOnUpload;
        return -1;
    }
    return stream != nullptr ? stream->read(buf, n) : -1;
}

sxoff_t FTPDataC::write(const char* buf, sxoff_t n) {
    if (!put) {
        error = c_errFtpWriteOnDownload;
        return -1;
    }
    return stream != nullptr ? stream->write(buf, n) : -1;
}

void FTPDataC::flush() {
    if (stream != nullptr) stream->flush();
}

BooleanT FTPDataC::Readable() { return !put && stream != nullptr && stream->Readable(); }

BooleanT FTPDataC::Writable() { return put && stream != nullptr && stream->Writable(); }

BooleanT FTPDataC::ContentLength(sxoff_t n) {
    // Stored before the report, because the watcher fetches the size through ContentLength() while
    // handling it.
    content_length = n;
    Notify(SN_Report, SR_ContentLength);
    return true;
}

void FTPDataC::SetAddress(const char* host, PortT p_Port) {
    delete addr;
    addr = new InetAddressC(host, true);
    port = p_Port;
}

BooleanT FTPDataC::Open(ErrorT& p_Error) {
    p_Error = 0;
    // Without an address the result is false while p_Error stays 0, so the error code alone does
    // not tell a caller that nothing was opened.
    if (addr == nullptr) return false;
    if (stream != nullptr) {
        stream->SetWatcher(nullptr);
        stream->Destroy();
        stream = nullptr;
    }
    // While this is set, Observe() swallows SN_Error: a failure during the connect is returned
    // through p_Error instead of also reaching the control connection and the watcher.
    connecting = true;
    ClientSocketC* socket = new ClientSocketC(*addr, port, this, nullptr, 0);
    // Read before the socket is destroyed; on failure stream ends up null and the result is false.
    p_Error = socket->ErrorCode();
    if (p_Error != 0) {
        socket->SetWatcher(nullptr);
        socket->Destroy();
        socket = nullptr;
    } else {
        socket->SetWatcher(this);
        socket->SetParam(SR_UseTimeout, "True");
        // An upload's connection closes abortively until its last byte is
        // out (the orderly end follows then): a run killed while sending
        // resets it, and the server never takes a cut file as whole.
        if (put) ftp_AbortiveClose(socket->fd, true);
        connected = true;
    }
    stream = socket;
    connecting = false;
    return stream != nullptr;
}

StrNotifyT FTPDataC::Watching(EventStreamC*) {
    const StrNotifyT base = SN_Connect | SN_Error | SN_Close;
    if (watcher == nullptr || !connected) return base;
    int wanted = watcher->Watching(this) | base;
    // Only the events this direction of transfer takes are polled: an
    // upload never reads here and a download never writes (Observe drops
    // both), and an event that is dropped would end each poll at once, so
    // that the wait turned on the spot. A hang-up or reset still wakes the
    // poll for the one event left.
    wanted &= put ? ~SN_Read : ~SN_Write;
    // A download whose watcher wants read and write gets only connect, error and close here; after
    // ServerReady() it gets SN_Read as well.
    if (!server_ready) wanted &= ~(SN_Read | SN_Write);
    return static_cast<StrNotifyT>(wanted);
}

void FTPDataC::Observe(EventStreamC*, StrNotifyT event, long value) {
    if (TrcNetlib()) {
        StreamRegistryC::TraceOutput("FTPDataC %p->Notify(%p, %x, %ld)\n", static_cast<void*>(this),
                                     static_cast<void*>(stream), static_cast<unsigned>(event), value);
    }
    switch (event) {
    case SN_Connect:
        connected = true;
        break;
    case SN_Close:
        connected = false;
        break;
    case SN_Read:
        if (put) return;
        break;
    case SN_Write:
        if (!put) return;
        break;
    case SN_Error:
        if (connecting) return;
        // The control connection hears of the error before this stream's own watcher does, through
        // the Notify below.
        if (control != nullptr) control->Observe(this, SN_Error, value);
        break;
    default:
        break;
    }
    Notify(event, value);
}
