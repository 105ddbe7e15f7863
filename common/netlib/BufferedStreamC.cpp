#include "common/netlib/BufferedStreamC.h"

#include <strings.h>

#include <cstring>

#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TransferTrace.h"

BufferedStreamC::BufferedStreamC(StreamC* a_stream, int a_size, StreamWatcherC* w)
    : StreamC(w),
      stream(a_stream),
      size(2 * static_cast<sxoff_t>(a_size > 0 ? a_size : 1)),
      eof(false),
      data_mode(false),
      outsize(size) {
    buf = new char[static_cast<size_t>(size)];
    start_p = end_p = lineend_p = buf;
    outbuf = new char[static_cast<size_t>(outsize)];
    outstart_p = outend_p = outbuf;
    if (stream != nullptr) stream->SetWatcher(this);
    StreamRegistryC::Add(this);
    if (TrcNetlibDetailBufferedStream()) {
        StreamRegistryC::TraceOutput("BufferedStreamC(%p, %d) @ %p\n", static_cast<void*>(stream),
                                     a_size, static_cast<void*>(this));
    }
}

BufferedStreamC::~BufferedStreamC() {
    NotifyDestroy();
    StreamRegistryC::Remove(this);
    if (stream != nullptr) {
        stream->SetWatcher(nullptr);
        stream->Destroy();
    }
    delete[] buf;
    delete[] outbuf;
}

char* BufferedStreamC::NextEol(char* from) const {
    if (from < start_p || from >= end_p) return start_p;
    const void* lf = memchr(from, '\n', static_cast<size_t>(end_p - from));
    if (lf != nullptr) return static_cast<char*>(const_cast<void*>(lf)) + 1;
    return BufferCount() >= size / 2 ? end_p : start_p;
}

void BufferedStreamC::Allocate(sxoff_t n) {
    if (n <= size) return;
    char* nbuf = new char[static_cast<size_t>(n)];
    const sxoff_t count = BufferCount();
    const sxoff_t line = lineend_p - start_p;
    memcpy(nbuf, start_p, static_cast<size_t>(count));
    delete[] buf;
    buf = nbuf;
    size = n;
    start_p = buf;
    end_p = buf + count;
    lineend_p = buf + line;
}

void BufferedStreamC::MoveToFront() {
    if (start_p == buf) return;
    const sxoff_t count = BufferCount();
    const sxoff_t line = lineend_p - start_p;
    memmove(buf, start_p, static_cast<size_t>(count));
    start_p = buf;
    end_p = buf + count;
    lineend_p = buf + line;
}

// got new bytes have been read into the space after end_p.
void BufferedStreamC::Extend(sxoff_t got) {
    char* first = end_p;
    end_p += got;
    if (!data_mode) lineend_p = NextEol(first);
}

sxoff_t BufferedStreamC::read(char* dst, sxoff_t n) {
    readable = false;
    if (eof && BufferCount() == 0) {
        Notify(SN_Close, 0);
        return 0;
    }
    if (stream == nullptr || n <= 0) return 0;
    if (data_mode && BufferCount() == 0) {
        const sxoff_t r = stream->read(dst, n);
        if (r == 0) eof = true;
        return r;
    }
    if (2 * n > size) Allocate(2 * n);
    if (ReadCount() == 0 && (buf + size - start_p) < n) MoveToFront();
    // Reads until something can be handed out. A partial line shorter than
    // half the buffer is never handed out as if it were the end of data.
    while (ReadCount() == 0 && !eof) {
        if (end_p == buf + size) MoveToFront();
        const sxoff_t r = stream->read(end_p, buf + size - end_p);
        if (r < 0) return -1;
        if (r == 0) {
            eof = true;
            lineend_p = end_p;
        } else {
            Extend(r);
        }
    }
    const sxoff_t ready = ReadCount();
    const sxoff_t count = ready < n ? ready : n;
    memcpy(dst, start_p, static_cast<size_t>(count));
    start_p += count;
    if (start_p == end_p) {
        start_p = end_p = lineend_p = buf;
    } else if (!data_mode) {
        lineend_p = NextEol(start_p);
        // At the end of data an unfinished last line is handed out as it is.
        if (eof && lineend_p == start_p) lineend_p = end_p;
    }
    return count;
}

sxoff_t BufferedStreamC::write(const char* src, sxoff_t n) {
    if (n < 0) return -1;
    if (2 * n > outsize) {
        char* nbuf = new char[static_cast<size_t>(2 * n)];
        const sxoff_t pending = OutCount();
        memcpy(nbuf, outstart_p, static_cast<size_t>(pending));
        delete[] outbuf;
        outbuf = nbuf;
        outsize = 2 * n;
        outstart_p = outbuf;
        outend_p = outbuf + pending;
    }
    if (OutCount() + n > outsize) {
        flush();
        if (OutCount() + n > outsize) return -1;
    }
    if (outbuf + outsize - outend_p < n) {
        const sxoff_t pending = OutCount();
        memmove(outbuf, outstart_p, static_cast<size_t>(pending));
        outstart_p = outbuf;
        outend_p = outbuf + pending;
    }
    memcpy(outend_p, src, static_cast<size_t>(n));
    outend_p += n;
    writable = false;
    return n;
}

void BufferedStreamC::flush() {
    if (OutCount() == 0 || stream == nullptr) return;
    const sxoff_t r = stream->write(outstart_p, OutCount());
    if (r < 0) return;
    outstart_p += r;
    if (outstart_p == outend_p) outstart_p = outend_p = outbuf;
}

BooleanT BufferedStreamC::Writable() {
    if (writable || HalfOutFree()) return true;
    if (stream != nullptr && stream->Writable()) {
        flush();
        return HalfOutFree();
    }
    return false;
}

BooleanT BufferedStreamC::Readable() {
    if (eof || readable) return true;
    if (ReadCount() > 0 || BufferCount() >= size / 2) return true;
    if (stream == nullptr || !stream->Readable()) return false;
    if (data_mode) return true;
    if (buf + size - start_p < size / 2) MoveToFront();
    const sxoff_t r = stream->read(end_p, buf + size - end_p);
    if (r > 0) {
        Extend(r);
        readable = ReadCount() > 0;
        return readable;
    }
    if (r == 0) {
        eof = true;
        if (ReadCount() == 0) lineend_p = end_p;
        return true;
    }
    return false;
}

int BufferedStreamC::PollOrFd(StrNotifyT interest) {
    int result = -1;
    if ((interest & SN_Read) && ReadCount() > 0) {
        readable = true;
        const sxoff_t before = BufferCount();
        Notify(SN_Read, 0);
        if (BufferCount() != before) result = -2;
    }
    if ((interest & SN_Write) && HalfOutFree()) {
        writable = true;
        const sxoff_t before = OutCount();
        Notify(SN_Write, 0);
        if (OutCount() != before) result = -2;
    }
    return result;
}

void BufferedStreamC::Observe(EventStreamC*, StrNotifyT event, long value) {
    switch (event) {
    case SN_Write:
        flush();
        if (Writable()) Notify(SN_Write, value);
        break;
    case SN_Close:
        eof = true;
        if (ReadCount() == 0) lineend_p = end_p;
        break;
    case SN_Read:
        if (Readable()) Notify(SN_Read, value);
        break;
    default:
        Notify(event, value);
        break;
    }
}

StrNotifyT BufferedStreamC::Watching(EventStreamC*) {
    if (watcher == nullptr) return SN_None;
    int m = watcher->Watching(this);
    if (ReadCount() > 0) m &= ~SN_Read;
    if (OutCount() > 0) {
        m |= SN_Write;
    } else {
        m &= ~SN_Write;
    }
    m &= ~(SN_Event | SN_Close);
    return static_cast<StrNotifyT>(m);
}

BooleanT BufferedStreamC::SetParam(StreamReportT which, const char* value) {
    if (which == SR_Transparent) {
        data_mode = value != nullptr && strcasecmp(value, "True") == 0;
        if (!data_mode) lineend_p = NextEol(start_p);
    }
    return stream != nullptr ? stream->SetParam(which, value) : false;
}

const char* BufferedStreamC::Parameter(StreamReportT which, int index) {
    return stream != nullptr ? stream->Parameter(which, index) : nullptr;
}

void BufferedStreamC::SetActive(BooleanT on) {
    StreamC::SetActive(on);
    if (stream != nullptr) stream->SetActive(on);
}

BooleanT BufferedStreamC::ContentLength(sxoff_t length) {
    return stream != nullptr ? stream->ContentLength(length) : false;
}

sxoff_t BufferedStreamC::ContentLength() {
    return stream != nullptr ? stream->ContentLength() : -1;
}
