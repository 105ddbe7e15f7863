#include "common/netlib/NetDirC.h"

#include <cerrno>
#include <cstring>

#include "common/cmnlib/CmnFile.h"
#include "common/cmnlib/CmnString.h"
#include "common/error/api/Error.h"
#include "common/netlib/NetMessages.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TransferTrace.h"
#include "common/netlib/URLC.h"

namespace {

constexpr size_t c_pieceSize = 16384;

// One buffer for every directory of the process; used only inside
// notifications on the poll-loop thread.
char* transferBuffer() {
    static char* s_buffer = new char[c_pieceSize];
    return s_buffer;
}

}  // namespace

NetDirC::NetDirC(const char* address, NetParamC* param)
    : EventStreamC(nullptr),
      m_poURL(new URLC(address, nullptr)),
      m_sDir(m_poURL->File()),
      m_pfLocal(nullptr),
      m_poData(nullptr),
      m_bStarting(false),
      m_bClosing(false),
      m_poNetParam(param),
      max_rate(StreamRegistryC::MaxRate()),
      cur_bytes(0),
      avg_time(0),
      last_calc(0),
      m_moved(0),
      m_localSource(-1) {
    SetActive(false);
}

FILE* NetDirC::OpenLocal(const char* local) {
    // Closing the stream leaves the caller's descriptor open.
    return m_localSource < 0 ? Fopen(local, "rb") : FopenFrom(m_localSource);
}

NetDirC::~NetDirC() {
    CloseData(true);
    if (m_pfLocal != nullptr) fclose(m_pfLocal);
    delete m_poURL;
}

ErrorT NetDirC::ChangeDir(const char*) { return c_errNetNotSupported; }
ErrorT NetDirC::InitiateRetrieveFile(const char*) { return c_errNetNotSupported; }
ErrorT NetDirC::CompleteRetrieveFile() { return c_errNetNotSupported; }
BooleanT NetDirC::InProgress() { return m_bStarting || m_poData != nullptr; }

NetDirStateT NetDirC::State() {
    return StreamRegistryC::NumActiveStream() == 0 ? NetDirDone : NetDirWaiting;
}

void NetDirC::Continue() { StreamRegistryC::Poll(); }

void NetDirC::SendPiece() {
    U64BitT allowance = MayWrite();
    if (allowance == RatePause) return;
    if (allowance == RateStop) {
        Error(c_errNetRateStop);
        CloseData(true);
        return;
    }
    if (allowance > c_pieceSize) allowance = c_pieceSize;
    char* buf = transferBuffer();
    const size_t n = m_pfLocal != nullptr ? fread(buf, 1, static_cast<size_t>(allowance), m_pfLocal) : 0;
    if (n == 0) {
        // A read error is no end of file: the transfer fails.
        if (m_pfLocal != nullptr && ferror(m_pfLocal)) {
            Error(LastError());
            CloseData(true);
        } else {
            CloseData(false);
        }
        return;
    }
    const sxoff_t w = m_poData->write(buf, static_cast<sxoff_t>(n));
    if (w <= 0) return;
    Wrote(static_cast<U64BitT>(w));
    m_moved += w;
    Notify(SN_Write, static_cast<long>(w));
}

void NetDirC::ReceivePiece(long value) {
    char* buf = transferBuffer();
    const sxoff_t n = m_poData->read(buf, static_cast<sxoff_t>(c_pieceSize));
    if (n > 0 && m_pfLocal != nullptr) {
        if (fwrite(buf, 1, static_cast<size_t>(n), m_pfLocal) != static_cast<size_t>(n)) {
            Error(LastError());
            CloseData(true);
            return;
        }
        m_moved += n;
    }
    Notify(SN_Read, value);
}

void NetDirC::Observe(EventStreamC* source, StrNotifyT event, long value) {
    if (TrcNetlibDetailNetDir()) {
        StreamRegistryC::TraceOutput("NetDirC %p->Observe(%p, %x, %ld)\n", static_cast<void*>(this),
                                     static_cast<void*>(source), static_cast<unsigned>(event),
                                     value);
    }
    if (event == SN_Error) {
        Error(static_cast<ErrorT>(value));
        CloseData(true);
        return;
    }
    if (event == SN_Close) {
        CloseData(true);
        return;
    }
    if (source == m_poData && m_poData != nullptr && event == SN_Read) {
        ReceivePiece(value);
        return;
    }
    if (source == m_poData && m_poData != nullptr && event == SN_Write) {
        SendPiece();
        return;
    }
    Notify(event, value);
}

StrNotifyT NetDirC::Watching(EventStreamC*) {
    int m = watcher != nullptr ? watcher->Watching(this) : 0;
    m |= SN_Read | SN_Write | SN_Error | SN_Close;
    if (MayWrite() == RatePause) m &= ~SN_Write;
    return static_cast<StrNotifyT>(m);
}

void NetDirC::CloseData(BooleanT) {
    if (m_poData == nullptr || m_bClosing) return;
    m_bClosing = true;
    StreamC* data = m_poData;
    data->Destroy();
    m_poData = nullptr;
    m_bClosing = false;
}

U64BitT NetDirC::MayWrite() {
    const StreamTimeT now = StreamRegistryC::LastPoll();
    if (last_calc == 0) {
        last_calc = now;
        avg_time = 1;
        max_rate = StreamRegistryC::MaxRate();
    } else if (now > last_calc) {
        max_rate = StreamRegistryC::MaxRate();
        const U32BitT elapsed = static_cast<U32BitT>(now - last_calc);
        const U64BitT window = static_cast<U64BitT>(avg_time) * max_rate;
        // An allowance not spent carries over up to a quarter second's worth.
        if (max_rate != RateUnlimited && window >= max_rate / 4 && cur_bytes < window - max_rate / 4) {
            cur_bytes = window - max_rate / 4;
        }
        avg_time += static_cast<int>(elapsed);
        if (avg_time > 20) {
            if (avg_time > 40) avg_time = 40;
            cur_bytes = cur_bytes * static_cast<U64BitT>(40 - avg_time) / 20;
            avg_time = 20;
        }
        last_calc = now;
    }
    if (max_rate == RateStop) return RateStop;
    if (max_rate < RateUnlimited / static_cast<U64BitT>(avg_time)) {
        const U64BitT budget = static_cast<U64BitT>(avg_time) * max_rate;
        if (budget <= cur_bytes) return RatePause;
        const U64BitT left = budget - cur_bytes;
        U64BitT chunk = cur_bytes / static_cast<U64BitT>(avg_time) * 3 / 5;
        if (chunk < 512) chunk = 512;
        return chunk < left ? chunk : left;
    }
    return RateUnlimited;
}

char* NetDirC::ComposeName(const char* dir, const char* name) {
    std::string s = dir != nullptr ? dir : "";
    if (s.empty() || s.back() != '/') s += '/';
    s += name != nullptr ? name : "";
    return StrDup(s.c_str());
}

char* NetDirC::DirName(const char* path) {
    const std::string s = path != nullptr ? path : "";
    const size_t slash = s.rfind('/');
    return StrDup(slash == std::string::npos ? "" : s.substr(0, slash).c_str());
}

char* NetDirC::BaseName(const char* path) {
    const std::string s = path != nullptr ? path : "";
    const size_t slash = s.rfind('/');
    return StrDup(slash == std::string::npos ? s.c_str() : s.substr(slash + 1).c_str());
}

ErrorT NetDirC::DirExists(const char* dir) {
    if (dir == nullptr) return c_errNetNotSupported;
    if (m_oHashTable.HtFind(dir) != nullptr) return 0;
    const ErrorT r = IsDir(dir);
    if (r == 0) AddDir(dir);
    return r;
}

void NetDirC::AddDir(const char* dir) {
    if (dir != nullptr && m_oHashTable.HtFind(dir) == nullptr) m_oHashTable.HtAdd(dir);
}

void NetDirC::DeleteDir(const char* dir) {
    if (dir == nullptr) return;
    if (void* e = m_oHashTable.HtFind(dir)) {
        m_oHashTable.HtDeleteByAddress(static_cast<HashElementC*>(e));
    }
}

ErrorT NetDirC::LodgeError(ErrorT code, const char* text) {
    ::Error(code, text != nullptr ? text : NetRecord(code));
    return code;
}

ErrorT NetDirC::LodgeError(ErrorT code, const char* text, const ArgListC& args) {
    ::Error(code, text, args);
    return code;
}
