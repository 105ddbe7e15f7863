/*
 * Each wrapper asks proxy() for the call table, forwards its arguments unchanged and hands back
 * the table's answer. Without a table the void calls do nothing and the others return a fixed
 * value of their own type: 0 or null, except X509_NAME_get_text_by_NID, which returns -1. No state
 * is kept here, so contexts, streams and certificates stay under OpenSSL's own ownership rules,
 * and the order of calls is the caller's to keep: library set-up, then the context, then the
 * streams made from it.
 */
#include "common/netlib/OpenSSLCalls.h"

#include "common/openssl/proxy/OpenSSLI.h"

namespace ossl {

// Looked up again on every call and not cached here. Null stands for a missing loader as well as
// for a loader without a table, so the wrappers need just one test.
OpenSSLProxyI* proxy() {
    OpenSSLI* loader = getOpenSSL(1);
    return loader != nullptr ? loader->getProxy() : nullptr;
}

int SSL_library_init() {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_library_init() : static_cast<int>(0);
}

void SSL_load_error_strings() {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->SSL_load_error_strings();
}

void OPENSSL_add_all_algorithms_noconf() {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->OPENSSL_add_all_algorithms_noconf();
}

// Null without a table, so test the result before printing it with %s.
const char* SSLeay_version(int type) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSLeay_version(type) : static_cast<const char*>(0);
}

int RAND_status() {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->RAND_status() : static_cast<int>(0);
}

// Takes the oldest entry off the thread's error queue. 0 is also OpenSSL's answer for an empty
// queue, so a loop that drains until 0 ends at once without a table.
unsigned long ERR_get_error() {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->ERR_get_error() : static_cast<unsigned long>(0);
}

// Null is an ordinary answer too: OpenSSL gives it for a code with no registered reason text.
const char* ERR_reason_error_string(unsigned long e) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->ERR_reason_error_string(e) : static_cast<const char*>(0);
}

const SSL_METHOD* TLSv1_client_method() {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->TLSv1_client_method() : static_cast<const SSL_METHOD*>(0);
}

// Null makes GetSSLContext give up for good: it sets m_made before this call, so later streams get
// the null context back without another try.
SSL_CTX* SSL_CTX_new(const SSL_METHOD* meth) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_CTX_new(meth) : static_cast<SSL_CTX*>(0);
}

void SSL_CTX_set_verify(SSL_CTX* ctx, int mode, SslVerifyCallbackT callback) {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->SSL_CTX_set_verify(ctx, mode, callback);
}

int SSL_CTX_set_default_verify_paths(SSL_CTX* ctx) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_CTX_set_default_verify_paths(ctx) : static_cast<int>(0);
}

// Success is exactly 1, which is what loadTrust compares with, so the 0 given without a table
// counts as not loaded. Either path may be null, but not both.
int SSL_CTX_load_verify_locations(SSL_CTX* ctx, const char* CAfile, const char* CApath) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_CTX_load_verify_locations(ctx, CAfile, CApath)
                        : static_cast<int>(0);
}

// The store still belongs to the context and must not be freed by the caller. Flags and lists
// added to it affect the streams made from that context.
X509_STORE* SSL_CTX_get_cert_store(const SSL_CTX* ctx) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_CTX_get_cert_store(ctx) : static_cast<X509_STORE*>(0);
}

SSL* SSL_new(SSL_CTX* ctx) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_new(ctx) : static_cast<SSL*>(0);
}

void SSL_free(SSL* ssl) {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->SSL_free(ssl);
}

// The stream takes over the BIOs given here and SSL_free releases them, so a caller must not free
// them again. The other half of a BIO pair stays with the caller.
void SSL_set_bio(SSL* s, BIO* rbio, BIO* wbio) {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->SSL_set_bio(s, rbio, wbio);
}

void SSL_set_connect_state(SSL* s) {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->SSL_set_connect_state(s);
}

// 1 means the handshake is complete. With a BIO pair a result below 0 is often no failure:
// SSL_get_error then tells whether bytes must be moved first (2 to read, 3 to write).
int SSL_connect(SSL* ssl) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_connect(ssl) : static_cast<int>(0);
}

int SSL_read(SSL* ssl, void* buf, int num) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_read(ssl, buf, num) : static_cast<int>(0);
}

int SSL_write(SSL* ssl, const void* buf, int num) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_write(ssl, buf, num) : static_cast<int>(0);
}

// Like SSL_read, but the bytes stay in the stream, so the next read returns them again.
int SSL_peek(SSL* ssl, void* buf, int num) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_peek(ssl, buf, num) : static_cast<int>(0);
}

int SSL_pending(const SSL* s) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_pending(s) : static_cast<int>(0);
}

// Needs the result of the call just made on the same stream, and also looks at the thread's error
// queue; entries left over from earlier work can turn a plain retry into an error, so the queue
// has to be empty before that call.
int SSL_get_error(const SSL* s, int ret_code) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_get_error(s, ret_code) : static_cast<int>(0);
}

// Adds a reference, so the caller must release the certificate with X509_free.
X509* SSL_get_peer_certificate(const SSL* s) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_get_peer_certificate(s) : static_cast<X509*>(0);
}

long SSL_get_verify_result(const SSL* ssl) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_get_verify_result(ssl) : static_cast<long>(0);
}

// The index is reserved for the whole process, so it is asked for once (GetSSLContext keeps it in
// m_index) and then used with SSL_set_ex_data and SSL_get_ex_data on each stream.
int SSL_get_ex_new_index(long argl, void* argp, CryptoExNewT* new_func, CryptoExDupT* dup_func,
                         CryptoExFreeT* free_func) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_get_ex_new_index(argl, argp, new_func, dup_func, free_func)
                        : static_cast<int>(0);
}

int SSL_set_ex_data(SSL* ssl, int idx, void* data) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_set_ex_data(ssl, idx, data) : static_cast<int>(0);
}

void* SSL_get_ex_data(const SSL* ssl, int idx) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_get_ex_data(ssl, idx) : static_cast<void*>(0);
}

// The verify callback receives only a store context. This index, given to
// X509_STORE_CTX_get_ex_data, yields the SSL being checked, and SSL_get_ex_data with the
// application's index leads on to its owner.
int SSL_get_ex_data_X509_STORE_CTX_idx() {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_get_ex_data_X509_STORE_CTX_idx() : static_cast<int>(0);
}

// An internal function of OpenSSL 1.0, not part of its public interface. It runs the chain check
// again on certificates already received, which lets a list loaded after the handshake count.
int ssl_verify_cert_chain(SSL* s, struct stack_st_X509* sk) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->ssl_verify_cert_chain(s, sk) : static_cast<int>(0);
}

int BIO_new_bio_pair(BIO** bio1, size_t writebuf1, BIO** bio2, size_t writebuf2) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->BIO_new_bio_pair(bio1, writebuf1, bio2, writebuf2)
                        : static_cast<int>(0);
}

// Shows how many bytes can be read in one piece and where they lie, without consuming them;
// BIO_nread then consumes. The buffer is a ring, so waiting data may take two rounds.
int BIO_nread0(BIO* bio, char** buf) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->BIO_nread0(bio, buf) : static_cast<int>(0);
}

int BIO_nread(BIO* bio, char** buf, int num) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->BIO_nread(bio, buf, num) : static_cast<int>(0);
}

// The writing counterpart: reports the free room in one piece, and BIO_nwrite claims part of it.
// The claimed bytes count as written at once, so they must be filled before the other half reads.
int BIO_nwrite0(BIO* bio, char** buf) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->BIO_nwrite0(bio, buf) : static_cast<int>(0);
}

int BIO_nwrite(BIO* bio, char** buf, int num) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->BIO_nwrite(bio, buf, num) : static_cast<int>(0);
}

// Stands in for OpenSSL's macros, which cannot go through a table: command 10 asks for the pending
// bytes, 142 closes the writing side of a pair.
long BIO_ctrl(BIO* bp, int cmd, long larg, void* parg) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->BIO_ctrl(bp, cmd, larg, parg) : static_cast<long>(0);
}

int BIO_free(BIO* a) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->BIO_free(a) : static_cast<int>(0);
}

// The look-up belongs to the store and is freed with it. Adding the same method twice returns the
// existing look-up.
X509_LOOKUP* X509_STORE_add_lookup(X509_STORE* v, X509_LOOKUP_METHOD* m) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_STORE_add_lookup(v, m) : static_cast<X509_LOOKUP*>(0);
}

X509_LOOKUP_METHOD* X509_LOOKUP_hash_dir() {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_LOOKUP_hash_dir() : static_cast<X509_LOOKUP_METHOD*>(0);
}

X509_LOOKUP_METHOD* X509_LOOKUP_file() {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_LOOKUP_file() : static_cast<X509_LOOKUP_METHOD*>(0);
}

int X509_LOOKUP_ctrl(X509_LOOKUP* ctx, int cmd, const char* argc, long argl, char** ret) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_LOOKUP_ctrl(ctx, cmd, argc, argl, ret) : static_cast<int>(0);
}

int X509_load_crl_file(X509_LOOKUP* ctx, const char* file, int type) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_load_crl_file(ctx, file, type) : static_cast<int>(0);
}

// Flags are added to those already set, not replaced: 0x4 | 0x8 gives 0xC, which checks lists for
// the whole chain and not just for the server's certificate.
int X509_STORE_set_flags(X509_STORE* ctx, unsigned long flags) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_STORE_set_flags(ctx, flags) : static_cast<int>(0);
}

X509* X509_STORE_CTX_get_current_cert(X509_STORE_CTX* ctx) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_STORE_CTX_get_current_cert(ctx) : static_cast<X509*>(0);
}

int X509_STORE_CTX_get_error(X509_STORE_CTX* ctx) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_STORE_CTX_get_error(ctx) : static_cast<int>(0);
}

void* X509_STORE_CTX_get_ex_data(X509_STORE_CTX* ctx, int idx) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_STORE_CTX_get_ex_data(ctx, idx) : static_cast<void*>(0);
}

// The hash names the issuer's list file: 0x1a2b becomes 00001a2b.r0 in the folder.
unsigned long X509_issuer_name_hash(X509* a) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_issuer_name_hash(a) : static_cast<unsigned long>(0);
}

X509_NAME* X509_get_subject_name(X509* a) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_get_subject_name(a) : nullptr;
}

// -1 is OpenSSL's own answer for a name without that entry; 0 would read as an entry with empty
// text.
int X509_NAME_get_text_by_NID(X509_NAME* name, int nid, char* buf, int len) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_NAME_get_text_by_NID(name, nid, buf, len) : -1;
}

const char* X509_verify_cert_error_string(long n) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_verify_cert_error_string(n) : static_cast<const char*>(0);
}

// Returns a newly decoded structure that the caller owns, and the matching free depends on nid:
// LookupCRLDPs releases distribution points with CRL_DIST_POINTS_free. Null also covers a
// certificate without the extension.
void* X509_get_ext_d2i(X509* x, int nid, int* crit, int* idx) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_get_ext_d2i(x, nid, crit, idx) : static_cast<void*>(0);
}

void X509_free(X509* a) {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->X509_free(a);
}

int ASN1_STRING_type(ASN1_STRING* x) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->ASN1_STRING_type(x) : static_cast<int>(0);
}

// Points into the string object, so it is valid only as long as that object. Take the size from
// ASN1_STRING_length, as the data may hold zero bytes.
unsigned char* ASN1_STRING_data(ASN1_STRING* x) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->ASN1_STRING_data(x) : static_cast<unsigned char*>(0);
}

int ASN1_STRING_length(const ASN1_STRING* x) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->ASN1_STRING_length(x) : static_cast<int>(0);
}

// The 0 given without a table makes a loop over the stack end before its first step.
int sk_num(const OPENSSL_STACK* st) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->sk_num(st) : static_cast<int>(0);
}

void* sk_value(const OPENSSL_STACK* st, int i) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->sk_value(st, i) : static_cast<void*>(0);
}

void sk_pop_free(OPENSSL_STACK* st, StackFreeFuncT func) {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->sk_pop_free(st, func);
}

// Carries the server name for the handshake: command 55 with larg 0 and the name in parg. It has
// to be set before SSL_connect sends the first message.
long SSL_ctrl(SSL* s, int cmd, long larg, void* parg) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_ctrl(s, cmd, larg, parg) : static_cast<long>(0);
}

// Borrowed from the stream: changes to it apply to that stream alone, and it must not be freed.
X509_VERIFY_PARAM* SSL_get0_param(SSL* ssl) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_get0_param(ssl) : static_cast<X509_VERIFY_PARAM*>(0);
}

int X509_VERIFY_PARAM_set1_host(X509_VERIFY_PARAM* param, const char* name, size_t namelen) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_VERIFY_PARAM_set1_host(param, name, namelen)
                        : static_cast<int>(0);
}

void X509_VERIFY_PARAM_set_hostflags(X509_VERIFY_PARAM* param, unsigned int flags) {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->X509_VERIFY_PARAM_set_hostflags(param, flags);
}

int X509_VERIFY_PARAM_set1_ip_asc(X509_VERIFY_PARAM* param, const char* ipasc) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_VERIFY_PARAM_set1_ip_asc(param, ipasc) : static_cast<int>(0);
}

// 1 is a match, 0 none, and a negative value an error, so a caller must compare with 1 and not
// just test for non-zero. Without a table the answer is no match.
int X509_check_host(X509* x, const char* chk, size_t chklen, unsigned int flags, char** peername) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_check_host(x, chk, chklen, flags, peername) : static_cast<int>(0);
}

int X509_check_ip_asc(X509* x, const char* address, unsigned int flags) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->X509_check_ip_asc(x, address, flags) : static_cast<int>(0);
}

// Unlike SSL_get_peer_certificate this adds no reference: the stack belongs to the stream's
// session and must not be freed.
struct stack_st_X509* SSL_get_peer_cert_chain(const SSL* s) {
    OpenSSLProxyI* p = proxy();
    return p != nullptr ? p->SSL_get_peer_cert_chain(s) : static_cast<struct stack_st_X509*>(0);
}

// Frees the points together with their names and strings, so URLs must be copied out first, as
// LookupCRLDPs does.
void CRL_DIST_POINTS_free(OPENSSL_STACK* a) {
    OpenSSLProxyI* p = proxy();
    if (p != nullptr) p->CRL_DIST_POINTS_free(a);
}

}  // namespace ossl
