// Revocation lists fetched on demand: the distribution points of a
// certificate whose list is missing, one download at a time while the
// stream is paused, then the chain verified again.
#include <cstdio>

#include "common/cmnlib/CmnSys.h"
#include "common/error/api/ErrBufI.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/OpenSSLCalls.h"
#include "common/netlib/OpenSSLContext.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/netlib/ProxyLogin.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TlsTrace.h"
#include "common/netlib/URLC.h"

namespace {

constexpr int c_allReasons = 0x807F;
// Downloads one handshake may start, whatever its chain names.
constexpr int c_maxListDownloads = 8;

// A list download that gives up beyond the size limit, failed (never
// judged on a partial body).
class CrlDownloadC : public HTTPDirC {
public:
    CrlDownloadC(const char* url, NetParamC* param, long long max_bytes)
        : HTTPDirC(url, param), m_maxBytes(max_bytes) {}
    void Observe(EventStreamC* source, StrNotifyT event, long value) override {
        HTTPDirC::Observe(source, event, value);
        if (m_moved > m_maxBytes) GiveUp();
    }
    void GiveUp() {
        if (m_LastError == 0) m_LastError = c_errNetIdle;
        Cancel();
    }

private:
    long long m_maxBytes;
};

// The reasons a point covers: all when it names none.
int reasonsOf(const ossl::DistPointT* dp) {
    if (dp->reasons == nullptr) return c_allReasons;
    const unsigned char* d = ossl::ASN1_STRING_data(dp->reasons);
    const int len = ossl::ASN1_STRING_length(dp->reasons);
    if (d == nullptr || len <= 0) return 0;
    int r = d[0];
    if (len > 1) r |= d[1] << 8;
    return r & c_allReasons;
}

}  // namespace

std::string OpenSSLStreamC::CrlFile(unsigned long hash) const {
    return TlsContext().m_crlPath + "/" + TlsListName(hash);
}

void OpenSSLStreamC::LookupCRLDPs(unsigned long hash, X509* certificate) {
    OPENSSL_STACK* dps = static_cast<OPENSSL_STACK*>(
        ossl::X509_get_ext_d2i(certificate, ossl::c_nidCrlDistributionPoints, nullptr, nullptr));
    if (dps == nullptr) return;
    for (int i = 0; i < ossl::sk_num(dps); ++i) {
        const ossl::DistPointT* dp = static_cast<const ossl::DistPointT*>(ossl::sk_value(dps, i));
        if (dp == nullptr || dp->distpoint == nullptr || dp->distpoint->type != 0 ||
            reasonsOf(dp) != c_allReasons) {
            continue;
        }
        OPENSSL_STACK* names = dp->distpoint->fullname;
        for (int j = 0; names != nullptr && j < ossl::sk_num(names); ++j) {
            const ossl::GeneralNameT* gn = static_cast<const ossl::GeneralNameT*>(ossl::sk_value(names, j));
            if (gn == nullptr || gn->type != ossl::c_genUri || gn->value == nullptr ||
                ossl::ASN1_STRING_type(gn->value) != ossl::c_asn1Ia5String) {
                continue;
            }
            const char* text = reinterpret_cast<const char*>(ossl::ASN1_STRING_data(gn->value));
            const int len = ossl::ASN1_STRING_length(gn->value);
            if (text != nullptr && len > 0) AddCRLDP(hash, std::string(text, static_cast<size_t>(len)));
        }
    }
    ossl::CRL_DIST_POINTS_free(dps);
}

void OpenSSLStreamC::ListsVia(URLC* proxy, CredentialC* proxy_creds) {
    if (param == nullptr || proxy == nullptr) return;
    param->list_proxy.reset(new URLC(*proxy));
    param->list_proxy_creds.reset(FirstProxyLogin(proxy, proxy_creds));
}

// Only plain HTTP locations are fetched (the download must not need the
// lists it fetches), each once per issuer, a few at most.
void OpenSSLStreamC::AddCRLDP(unsigned long hash, const std::string& url) {
    if (url.find('\0') != std::string::npos) return;
    URLC u(url.c_str(), nullptr);
    if (u.StandardPort() != 80 || *u.Host() == '\0') return;
    for (const auto& e : crldps) {
        if (e.first == hash && e.second == url) return;
    }
    m_crlPointIssuers.insert(hash);
    if (crldps.size() >= static_cast<size_t>(c_maxListDownloads)) return;
    crldps.emplace_back(hash, url);
    if (TrcNetlibDetailSSL()) {
        StreamRegistryC::TraceOutput("OpenSSLStreamC: revocation list of %08lx at %s\n", hash,
                                     url.c_str());
    }
}

void OpenSSLStreamC::CrlStep() {
    if (m_crlDownloads >= c_maxListDownloads) crldps.clear();
    if (crl_downloader != nullptr) {
        FinishCRLDownload();
    } else if (crldps.empty()) {
        ReverifyServerCertificate();
        if (error == 0) state = SSL_Data;
        if (stream != nullptr) stream->SetParam(SR_UseTimeout, "True");
    } else {
        InitiateCRLDownload();
    }
}

void OpenSSLStreamC::InitiateCRLDownload() {
    const std::pair<unsigned long, std::string> next = crldps.back();
    crl_issuer_hash = next.first;
    ++m_crlDownloads;
    m_errMark = getErrBuf(2)->checkpoint();
    CrlDownloadC* d = new CrlDownloadC(next.second.c_str(), param, TlsContext().m_crlMaxBytes);
    crl_downloader = d;
    m_crlStarted = GetMonotonicMs();
    if (d->ErrorCode() != 0 || d->InitiateRetrieveFile(CrlFile(next.first).c_str()) != 0) {
        d->GiveUp();
    }
}

// A list that arrived is loaded into the store now; the other points of
// its issuer are then not needed. A failed one is dropped and the next
// point of the issuer is tried.
void OpenSSLStreamC::FinishCRLDownload() {
    CrlDownloadC* d = static_cast<CrlDownloadC*>(crl_downloader);
    if (GetMonotonicMs() - m_crlStarted > TlsContext().m_crlMaxMs) d->GiveUp();
    const ErrorT r = d->CompleteRetrieveFile();
    d->Close();
    delete d;
    crl_downloader = nullptr;
    getErrBuf(2)->rollback(m_errMark);
    const std::string file = CrlFile(crl_issuer_hash);
    const bool loaded = r == 0 && TlsLoadList(TlsContext(), TlsListName(crl_issuer_hash));
    // Served whole, yet no list the folder's reader takes (only DER is):
    // a PEM list, say, which the words of a missing list tell.
    if (r == 0 && !loaded && TlsContext().m_crlRefused.empty()) m_crlNotDer.insert(crl_issuer_hash);
    if (TrcNetlibDetailSSL()) {
        StreamRegistryC::TraceOutput("OpenSSLStreamC: revocation list %s %s (0x%08X)\n", file.c_str(),
                                     loaded ? "loaded" : "not fetched", static_cast<unsigned>(r));
    }
    DrainLibraryErrors();
    if (loaded) {
        m_crlServed.insert(crl_issuer_hash);
        for (auto it = crldps.begin(); it != crldps.end();) {
            it = it->first == crl_issuer_hash ? crldps.erase(it) : it + 1;
        }
    } else if (!crldps.empty()) {
        crldps.pop_back();  // the one just tried
    }
    crl_issuer_hash = 0;
}
