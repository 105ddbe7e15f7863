// Memory BIOs and BIO pairs.
#include "common/openssl/tqmssl/OpenSSLHeaders.h"
#include "common/openssl/tqmssl/TqmSSLProxyC.h"

// The method is const since 1.1; callers only hand it back to BIO_new.
BIO_METHOD* TqmSSLProxyC::BIO_s_mem() { return const_cast<BIO_METHOD*>(::BIO_s_mem()); }

BIO* TqmSSLProxyC::BIO_new(BIO_METHOD* type) { return ::BIO_new(type); }

int TqmSSLProxyC::BIO_free(BIO* a) { return ::BIO_free(a); }

int TqmSSLProxyC::BIO_write(BIO* b, const void* data, int len) { return ::BIO_write(b, data, len); }

long TqmSSLProxyC::BIO_ctrl(BIO* bp, int cmd, long larg, void* parg) {
    return ::BIO_ctrl(bp, cmd, larg, parg);
}

void TqmSSLProxyC::BIO_free_all(BIO* a) { ::BIO_free_all(a); }

int TqmSSLProxyC::BIO_nread0(BIO* bio, char** buf) { return ::BIO_nread0(bio, buf); }

int TqmSSLProxyC::BIO_nread(BIO* bio, char** buf, int num) { return ::BIO_nread(bio, buf, num); }

int TqmSSLProxyC::BIO_nwrite0(BIO* bio, char** buf) { return ::BIO_nwrite0(bio, buf); }

int TqmSSLProxyC::BIO_nwrite(BIO* bio, char** buf, int num) { return ::BIO_nwrite(bio, buf, num); }

int TqmSSLProxyC::BIO_new_bio_pair(BIO** bio1, size_t writebuf1, BIO** bio2, size_t writebuf2) {
    return ::BIO_new_bio_pair(bio1, writebuf1, bio2, writebuf2);
}
