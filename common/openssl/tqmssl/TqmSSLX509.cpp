// Certificates, stores, look-ups, stacks and ASN.1 strings.
#include "common/openssl/tqmssl/OpenSSLHeaders.h"
#include "common/openssl/tqmssl/TqmSSLProxyC.h"

const char* TqmSSLProxyC::X509_verify_cert_error_string(long n) {
    return ::X509_verify_cert_error_string(n);
}

X509_LOOKUP_METHOD* TqmSSLProxyC::X509_LOOKUP_file() { return ::X509_LOOKUP_file(); }

X509_LOOKUP_METHOD* TqmSSLProxyC::X509_LOOKUP_hash_dir() { return ::X509_LOOKUP_hash_dir(); }

int TqmSSLProxyC::X509_LOOKUP_ctrl(X509_LOOKUP* ctx, int cmd, const char* argc, long argl,
                                   char** ret) {
    return ::X509_LOOKUP_ctrl(ctx, cmd, argc, argl, ret);
}

int TqmSSLProxyC::X509_cmp_time(const ASN1_TIME* s, time_t* t) { return ::X509_cmp_time(s, t); }

int TqmSSLProxyC::X509_NAME_get_text_by_NID(X509_NAME* name, int nid, char* buf, int len) {
    return ::X509_NAME_get_text_by_NID(name, nid, buf, len);
}

void* TqmSSLProxyC::X509_get_ext_d2i(X509* x, int nid, int* crit, int* idx) {
    return ::X509_get_ext_d2i(x, nid, crit, idx);
}

// 1.0's name for the look-up through a store context.
struct stack_st_X509_CRL* TqmSSLProxyC::X509_STORE_get1_crls(X509_STORE_CTX* st, X509_NAME* nm) {
    return ::X509_STORE_CTX_get1_crls(st, nm);
}

int TqmSSLProxyC::X509_STORE_set_flags(X509_STORE* ctx, unsigned long flags) {
    return ::X509_STORE_set_flags(ctx, flags);
}

X509_LOOKUP* TqmSSLProxyC::X509_STORE_add_lookup(X509_STORE* v, X509_LOOKUP_METHOD* m) {
    return ::X509_STORE_add_lookup(v, m);
}

int TqmSSLProxyC::X509_load_crl_file(X509_LOOKUP* ctx, const char* file, int type) {
    return ::X509_load_crl_file(ctx, file, type);
}

void* TqmSSLProxyC::X509_STORE_CTX_get_ex_data(X509_STORE_CTX* ctx, int idx) {
    return ::X509_STORE_CTX_get_ex_data(ctx, idx);
}

X509* TqmSSLProxyC::X509_STORE_CTX_get_current_cert(X509_STORE_CTX* ctx) {
    return ::X509_STORE_CTX_get_current_cert(ctx);
}

int TqmSSLProxyC::X509_STORE_CTX_get_error(X509_STORE_CTX* ctx) {
    return ::X509_STORE_CTX_get_error(ctx);
}

void TqmSSLProxyC::X509_VERIFY_PARAM_set_time(X509_VERIFY_PARAM* param, time_t t) {
    ::X509_VERIFY_PARAM_set_time(param, t);
}

X509_NAME* TqmSSLProxyC::X509_get_subject_name(X509* a) { return ::X509_get_subject_name(a); }

X509_NAME* TqmSSLProxyC::X509_get_issuer_name(X509* a) { return ::X509_get_issuer_name(a); }

unsigned long TqmSSLProxyC::X509_subject_name_hash(X509* x) { return ::X509_subject_name_hash(x); }

unsigned long TqmSSLProxyC::X509_issuer_name_hash(X509* a) { return ::X509_issuer_name_hash(a); }

unsigned long TqmSSLProxyC::X509_NAME_hash(X509_NAME* x) {
    return ::X509_NAME_hash_ex(x, nullptr, nullptr, nullptr);
}

int TqmSSLProxyC::i2d_X509_NAME(X509_NAME* a, unsigned char** out) {
    return ::i2d_X509_NAME(a, out);
}

void TqmSSLProxyC::X509_free(X509* a) { ::X509_free(a); }

void TqmSSLProxyC::GENERAL_NAME_free(GENERAL_NAME* a) { ::GENERAL_NAME_free(a); }

int TqmSSLProxyC::sk_num(const OPENSSL_STACK* st) { return ::OPENSSL_sk_num(st); }

void* TqmSSLProxyC::sk_value(const OPENSSL_STACK* st, int i) { return ::OPENSSL_sk_value(st, i); }

void TqmSSLProxyC::sk_pop_free(OPENSSL_STACK* st, StackFreeFuncT func) {
    ::OPENSSL_sk_pop_free(st, func);
}

int TqmSSLProxyC::ASN1_STRING_type(ASN1_STRING* x) { return ::ASN1_STRING_type(x); }

// The bytes stay the string's; 1.0 handed them out writable.
unsigned char* TqmSSLProxyC::ASN1_STRING_data(ASN1_STRING* x) {
    return const_cast<unsigned char*>(::ASN1_STRING_get0_data(x));
}

int TqmSSLProxyC::ASN1_STRING_length(const ASN1_STRING* x) { return ::ASN1_STRING_length(x); }

int TqmSSLProxyC::ASN1_TIME_print(BIO* fp, const ASN1_TIME* a) { return ::ASN1_TIME_print(fp, a); }
