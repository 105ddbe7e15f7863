// The revocation rule for the trust anchor: with revocation checks on,
// every certificate of a verified chain needs a current list of its
// issuer, the self-signed anchor too (its list is one it issued itself).
// OpenSSL releases differ there (3.0 checks a self-signed anchor, later
// releases skip it), so the module applies the rule itself.
#include "common/openssl/tqmssl/OpenSSLHeaders.h"
#include "common/openssl/tqmssl/TqmSSLAnchorList.h"

namespace {

// The verdict of one list of the anchor's: 0 when it serves and does not
// name the anchor, else the verify error it gives.
int listVerdict(X509_CRL* crl, X509* anchor) {
    EVP_PKEY* key = ::X509_get0_pubkey(anchor);
    if (key == nullptr || ::X509_CRL_verify(crl, key) != 1) return X509_V_ERR_CRL_SIGNATURE_FAILURE;
    // The times as OpenSSL's own check reads them: a list without
    // nextUpdate never expires (RFC 5280 lets it be left out).
    const ASN1_TIME* last = ::X509_CRL_get0_lastUpdate(crl);
    const int sinceLast = last != nullptr ? ::X509_cmp_current_time(last) : 0;
    if (sinceLast == 0) return X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD;
    if (sinceLast > 0) return X509_V_ERR_CRL_NOT_YET_VALID;
    const ASN1_TIME* next = ::X509_CRL_get0_nextUpdate(crl);
    const int untilNext = next != nullptr ? ::X509_cmp_current_time(next) : 1;
    if (untilNext == 0) return X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD;
    if (untilNext < 0) return X509_V_ERR_CRL_HAS_EXPIRED;
    X509_REVOKED* revoked = nullptr;
    if (::X509_CRL_get0_by_cert(crl, &revoked, anchor) == 1) return X509_V_ERR_CERT_REVOKED;
    return X509_V_OK;
}

}  // namespace

int TqmSSLAnchorListVerdict(X509_STORE_CTX* ctx) {
    const unsigned long flags = ::X509_VERIFY_PARAM_get_flags(::X509_STORE_CTX_get0_param(ctx));
    if ((flags & X509_V_FLAG_CRL_CHECK) == 0) return X509_V_OK;
    STACK_OF(X509)* chain = ::X509_STORE_CTX_get0_chain(ctx);
    const int count = chain != nullptr ? sk_X509_num(chain) : 0;
    // Without the whole chain's check only the peer's own certificate
    // counts, so the anchor only where it is that certificate.
    if (count <= 0 || ((flags & X509_V_FLAG_CRL_CHECK_ALL) == 0 && count != 1)) return X509_V_OK;
    X509* anchor = sk_X509_value(chain, count - 1);
    if (::X509_self_signed(anchor, 0) != 1) return X509_V_OK;
    STACK_OF(X509_CRL)* crls = ::X509_STORE_CTX_get1_crls(ctx, ::X509_get_subject_name(anchor));
    // A list that serves decides; otherwise the first failure says why.
    int verdict = X509_V_ERR_UNABLE_TO_GET_CRL;
    for (int i = 0; crls != nullptr && i < sk_X509_CRL_num(crls); ++i) {
        const int one = listVerdict(sk_X509_CRL_value(crls, i), anchor);
        if (one == X509_V_OK || one == X509_V_ERR_CERT_REVOKED) {
            verdict = one;
            break;
        }
        if (verdict == X509_V_ERR_UNABLE_TO_GET_CRL) verdict = one;
    }
    sk_X509_CRL_pop_free(crls, ::X509_CRL_free);
    if (verdict == X509_V_OK) return X509_V_OK;
    ::X509_STORE_CTX_set_error(ctx, verdict);
    ::X509_STORE_CTX_set_error_depth(ctx, count - 1);
    ::X509_STORE_CTX_set_current_cert(ctx, anchor);
    return verdict;
}
