// The revocation rule the module applies itself to a verified chain's
// self-signed trust anchor.
#pragma once

#include "common/openssl/tqmssl/OpenSSLHeaders.h"

// After a chain verified in ctx: with revocation checks on, the verify
// error of its self-signed anchor's own lists (X509_V_OK when a current
// one does not name it, X509_V_ERR_UNABLE_TO_GET_CRL when there is none),
// made the context's error with the anchor as its current certificate.
// X509_V_OK for a chain whose anchor is not self-signed or not checked.
int TqmSSLAnchorListVerdict(X509_STORE_CTX* ctx);
