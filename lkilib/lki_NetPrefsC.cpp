/*
 * Supplies the network layer with its settings from the task preferences. The constructor reads
 * the time-out, size limit and rate once and sets up an optional bandwidth limiter, which MaxRate
 * later consults together with the stored rate. PrefStr reads its listed preferences afresh on
 * each call and hands other names to sxk_TraceC.
 */
#include "lkilib/lki_NetPrefsC.h"

#include <strings.h>

#include <cstdlib>
#include <initializer_list>

#include "common/netlib/NetDefaultTimeout.h"
#include "common/string/api/Sys8C.h"
#include "sxklib/BandwidthLimitI.h"
#include "sxklib/sxk_TaskPref.h"
#include "sxklib/sxk_TraceC.h"

namespace {

// The rows of PrefStr: the name asked for (ignoring case) and the
// preference read; a null preference reads the name asked for.
struct PrefRowT {
    const char* m_Asked;
    const char* m_Read;
};
const PrefRowT c_rows[] = {
    {"Proxy", "PROXY"},
    {"http_proxy", "http_proxy"},
    {"https_proxy", "https_proxy"},
    {"no_proxy", "no_proxy"},
    {"CheckCertificateRevocation", "CheckCertificateRevocation"},
    {"CheckServerCertificate", "CheckServerCertificate"},
    {"SSL", nullptr},
};
const size_t c_numRows = sizeof c_rows / sizeof c_rows[0];
// The SSL row must stay last: rowOf compares the rows before it by full name and matches this one
// by prefix.
const size_t c_sslRow = c_numRows - 1;

// One process-wide buffer per row, made on first use.
Sys8C& rowBuffer(size_t p_Row) {
    // The buffers keep the text behind PrefStr's returned pointer alive after the call. A later
    // call for the same row replaces it, and names starting with "SSL" share one row.
    static Sys8C* buffers = new Sys8C[c_numRows];
    return buffers[p_Row];
}

size_t rowOf(const char* p_Name) {
    for (size_t i = 0; i < c_sslRow; ++i) {
        if (strcasecmp(p_Name, c_rows[i].m_Asked) == 0) {
            return i;
        }
    }
    // c_numRows is the answer for a name without a row, so it must not be used as an index.
    return strncasecmp(p_Name, "SSL", 3) == 0 ? c_sslRow : c_numRows;
}

long long taskNumber(const char* p_Name) {
    return lki_DecimalPref(Sys8C(sxk_TaskPrefRaw(p_Name)).value());
}

// The first of the preferences that is above 0, else p_Default.
long long firstPositive(std::initializer_list<const char*> p_Names, long long p_Default) {
    for (const char* name : p_Names) {
        const long long value = taskNumber(name);
        // Zero, negative and non-numeric values are passed over: with NetworkTimeout 0 and
        // TimeoutWait 30 the result is 30.
        if (value > 0) return value;
    }
    return p_Default;
}

}  // namespace

long long lki_DecimalPref(const char* p_Text) {
    // strtoll clamps to LLONG_MIN/LLONG_MAX and stops at the first non-digit.
    return p_Text != nullptr ? strtoll(p_Text, nullptr, 10) : 0;
}

lki_NetPrefsC::lki_NetPrefsC()
    : NetIfC(1), timeslice(0), maxrate(RateUnlimited), limiter(nullptr), maxdownload(c_nDefaultMaxDownload) {
    // Without a time-out a stalled server would hold the retrieval for ever.
    timeslice = static_cast<StreamTimeT>(firstPositive({"NetworkTimeout", "TimeoutWait"},
                                                             static_cast<long long>(NetDefaultTimeout())));
    maxdownload = static_cast<U64BitT>(firstPositive({"NetworkMaxDownloadSize"}, c_nDefaultMaxDownload));
    limiter = sxk_CreateBandwidthLimit();
    if (limiter != nullptr) {
        limiter->SetPoolName(StringC("ReplicationParent", StringC::CC_ASCII));
        const long long priority = taskNumber("Priority");
        // An unset Priority reads as 0 and leaves the limiter's own priority unchanged.
        if (priority != 0) {
            limiter->SetPriority(static_cast<U64BitT>(priority));
        }
    }
    SetMaxRate();
}

lki_NetPrefsC::~lki_NetPrefsC() {
    if (limiter != nullptr) {
        // The limiter is released, not deleted, and may be null if none was created.
        limiter->Release();
    }
}

TraceC* lki_NetPrefsC::GetUserTrace() { return sxk_TraceC::GetTrace(); }

void lki_NetPrefsC::VaOutput(const char* fmt, va_list args) {
    if (sxk_TraceC* trace = sxk_TraceC::GetTrace()) {
        trace->VaOutput(fmt, args);
    }
}

const char* lki_NetPrefsC::PrefStr(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const size_t row = rowOf(name);
    if (row == c_numRows) {
        return sxk_TraceC::GetVar(name);
    }
    // The SSL row has no fixed preference, so the name is read just as the caller spelled it.
    const char* read = c_rows[row].m_Read != nullptr ? c_rows[row].m_Read : name;
    Sys8C& buffer = rowBuffer(row);
    buffer = sxk_TaskPrefResolved(read);
    return buffer.value();
}

U64BitT lki_NetPrefsC::MaxRate() { return sxk_LimitedRate(limiter, maxrate); }

void lki_NetPrefsC::SetMaxRate() {
    const long long rate = taskNumber("NetworkMaxRate");
    // An unset or non-numeric preference reads as 0 and so means no limit, as does -1.
    maxrate = rate == 0 || rate == -1 ? RateUnlimited : static_cast<unsigned long>(rate);
}
