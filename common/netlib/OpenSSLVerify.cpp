// Checks of the server: the verify callback, the verification after the
// handshake, host matching, error mapping and the texts of the codes.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/error/api/ResultCodes.h"
#include "common/netlib/OpenSSLCalls.h"
#include "common/netlib/OpenSSLContext.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/netlib/NetWarning.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TlsTrace.h"

namespace {

constexpr long c_crlErrors[] = {3, 5, 8, 11, 12, 15, 16, 33, 35, 36, 44, 54};

ErrorT verifyCode(long v) {
    if (v == ossl::c_verifyHostnameMismatch || v == ossl::c_verifyIpAddressMismatch) {
        return c_errTlsHostMismatch;
    }
    return c_errTlsVerify | static_cast<ErrorT>(v & 0x3FF);
}

}  // namespace

BooleanT OpenSSLStreamC::IsCRLError(long v) {
    for (long e : c_crlErrors) {
        if (e == v) return true;
    }
    return false;
}

BooleanT OpenSSLStreamC::MatchCertificateHostName(X509* certificate, const char* host, size_t len) {
    if (certificate == nullptr || host == nullptr || len == 0) return false;
    if (memchr(host, '\0', len) != nullptr) return false;
    const std::string name(host, len);
    if (TlsIsAddress(name)) return ossl::X509_check_ip_asc(certificate, name.c_str(), 0) == 1;
    return ossl::X509_check_host(certificate, name.data(), name.size(),
                                 ossl::c_checkNoPartialWildcards, nullptr) == 1;
}

// Only revocation-list failures pass, so that the handshake completes and
// the stream can fetch the lists; every other failure stops the handshake.
// While the chain is verified again, every check stands as OpenSSL found it.
int OpenSSLStreamC::cert_verify_callback(int ok, X509_STORE_CTX* store) {
    SSL* s = static_cast<SSL*>(
        ossl::X509_STORE_CTX_get_ex_data(store, ossl::SSL_get_ex_data_X509_STORE_CTX_idx()));
    OpenSSLStreamC* self =
        s != nullptr ? static_cast<OpenSSLStreamC*>(ossl::SSL_get_ex_data(s, TlsContext().m_index))
                     : nullptr;
    if (ok != 0) return 1;
    if (self == nullptr) return 0;
    if (!self->m_check) return 1;
    X509* cert = ossl::X509_STORE_CTX_get_current_cert(store);
    if (cert == nullptr) return 0;
    const int err = ossl::X509_STORE_CTX_get_error(store);
    if (self->m_reverifying) {
        if (IsCRLError(err)) self->NoteMissingList(cert, err);
        return 0;
    }
    // A connection made for a list download fetches none of its own.
    if (!IsCRLError(err) || !self->m_fetchLists) return 0;
    const unsigned long hash = ossl::X509_issuer_name_hash(cert);
    if (!TlsContext().m_crlPath.empty()) {
        // A list that is there but does not serve (stale, expired) is
        // fetched again.
        TlsRemoveList(TlsContext(), TlsListName(hash));
        self->LookupCRLDPs(hash, cert);
    }
    return 1;
}

long OpenSSLStreamC::VerifyServerCertificate() {
    if (!m_check) return 0;
    X509* peer = ossl::SSL_get_peer_certificate(ssl);
    if (peer == nullptr) {
        Fail(c_errTlsNoPeerCert);
        return ossl::c_verifyApplication;
    }
    long v = ossl::SSL_get_verify_result(ssl);
    // A chain the handshake passed is checked again by the module, which
    // holds its self-signed anchor to the revocation rule too: OpenSSL
    // releases differ on that anchor.
    if (v == ossl::c_verifyOk && TlsContext().m_crlCheck && !m_reverifying && !m_anchorChecked) {
        m_anchorChecked = true;
        ossl::ssl_verify_cert_chain(ssl, ossl::SSL_get_peer_cert_chain(ssl));
        v = ossl::SSL_get_verify_result(ssl);
    }
    if (v != ossl::c_verifyOk) {
        if (!IsCRLError(v)) Fail(verifyCode(v));
    } else if (!MatchCertificateHostName(peer, host.data(), host.size())) {
        Fail(c_errTlsHostMismatch);
        v = ossl::c_verifyApplication;
    }
    ossl::X509_free(peer);
    return v;
}

void OpenSSLStreamC::ReverifyServerCertificate() {
    m_reverifying = true;
    ossl::ssl_verify_cert_chain(ssl, ossl::SSL_get_peer_cert_chain(ssl));
    m_reverifying = false;
    m_anchorChecked = true;
    const long v = VerifyServerCertificate();
    if (!IsCRLError(v)) return;
    Fail(verifyCode(v));
    NetFailureWords("The server '" + host + "' is refused: " +
               (m_crlRefused.empty() ? std::string("its certificate chain has no usable revocation list")
                                     : m_crlRefused) +
               ". CheckCertificateRevocation=False accepts servers without revocation lists");
}

// The first certificate whose list is missing or fails after the
// downloads, in words: which one, why, and where lists came from.
void OpenSSLStreamC::NoteMissingList(X509* certificate, int verify_result) {
    if (!m_crlRefused.empty()) return;
    char cn[256] = {};
    X509_NAME* subject = ossl::X509_get_subject_name(certificate);
    if (subject == nullptr || ossl::X509_NAME_get_text_by_NID(subject, ossl::c_nidCommonName, cn, sizeof cn) < 0) {
        cn[0] = '\0';
    }
    const char* why = ossl::X509_verify_cert_error_string(verify_result);
    const std::string reason = why != nullptr ? why : "revocation list error";
    const unsigned long hash = ossl::X509_issuer_name_hash(certificate);
    const std::string& folder = TlsContext().m_crlPath;
    const bool served = m_crlServed.count(hash) != 0;
    if (verify_result != ossl::c_verifyNoCrl) {
        // A list of the issuer was there, and its check failed.
        m_crlRefused = "certificate '" + std::string(cn) + "' has no usable revocation list (" + reason + "): " +
                       (served || folder.empty() ? std::string("the list its distribution point served")
                                                 : "the list of its issuer in the SSLCRLPath folder '" + folder + "'") +
                       " fails that check";
        return;
    }
    m_crlRefused =
        "certificate '" + std::string(cn) + "' has no revocation list (" + reason + "): " +
        (m_crlNotDer.count(hash) != 0
             ? "its distribution point served one that is not in DER form (a PEM list, say), the "
               "only form read"
         : served                                ? "its distribution point served a list of another issuer"
         : m_crlPointIssuers.count(hash) != 0 ? "its distribution point did not serve one"
                                              : "it names no distribution point over plain http") +
        ", and " +
        (!TlsContext().m_crlRefused.empty() ? TlsContext().m_crlRefused
         : folder.empty()                   ? std::string("no SSLCRLPath folder is usable")
                          : "the SSLCRLPath folder '" + folder + "' holds none for its issuer");
}

// A handshake stopped by a certificate check reports the check's result,
// not the library errors it queued on the way.
void OpenSSLStreamC::OpenSSLError(int result) {
    const int saved = errno;
    const int kind = ossl::SSL_get_error(ssl, result);
    if (kind == ossl::c_sslErrorSsl) {
        const long v = state == SSL_Negotiate ? ossl::SSL_get_verify_result(ssl) : 0;
        if (m_check && v != ossl::c_verifyOk) {
            DrainLibraryErrors();
            Fail(verifyCode(v));
            return;
        }
        bool any = false;
        for (unsigned long e = ossl::ERR_get_error(); e != 0; e = ossl::ERR_get_error()) {
            Fail(c_errTlsBase + static_cast<ErrorT>(e & 0xFFFF));
            any = true;
        }
        if (!any) Fail(c_errTlsBase);
    } else if (kind == ossl::c_sslErrorSyscall) {
        // An end without close_notify is a failure too.
        Fail(saved != 0 ? static_cast<ErrorT>(errnoResult(saved)) : c_errNetNoErrno);
    } else if (kind == ossl::c_sslErrorZeroReturn && state != SSL_Data) {
        Fail(c_errTlsEarlyClose);
    }
}

std::string OpenSSLStreamC::GetErrorString(ErrorT code) {
    if (!(code & 0x20000000) || ((code >> 16) & 0xFFF) != 0x1BB) return std::string();
    const unsigned long n = code & 0xFFFF;
    if ((n >> 10) == 63) {
        const char* text = ossl::X509_verify_cert_error_string(static_cast<long>(n & 0x3FF));
        return text != nullptr ? text : std::string();
    }
    ossl::SSL_load_error_strings();  // once; the texts may be asked before any stream
    // The code keeps the reason alone; most come from the TLS library
    // (library 20 in OpenSSL's packing), the rest are common reasons.
    const char* text = ossl::ERR_reason_error_string((20UL << 23) | n);
    if (text == nullptr) text = ossl::ERR_reason_error_string(n);
    return text != nullptr ? text : std::string();
}
