// The OpenSSL 3 headers as the module uses them: nothing deprecated is
// declared, so every 1.0 call is written in its 3.x form, and the macros
// that share a name with a call-table slot are removed. Include this before
// any other OpenSSL header.
#pragma once

#ifndef OPENSSL_API_COMPAT
#define OPENSSL_API_COMPAT 30000
#endif
#ifndef OPENSSL_NO_DEPRECATED
#define OPENSSL_NO_DEPRECATED
#endif

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#undef EVP_MD_size
#undef SSL_get_ex_new_index
