// The OpenSSL calls of the TLS stream, each forwarding to the method of the
// same name of the TLS module's call table (getOpenSSL(1)->getProxy()).
// Without a loader every call answers 0 or null, as the failing table does.
// They live in a namespace of their own so that they never stand in for
// OpenSSL's own symbols in a process that also links OpenSSL.
#pragma once

#include "common/openssl/proxy/OpenSSLProxyI.h"

// OpenSSL 1.0 values the stream passes through the table.
namespace ossl {

constexpr int c_sslErrorNone = 0;
constexpr int c_sslErrorSsl = 1;
constexpr int c_sslErrorWantRead = 2;
constexpr int c_sslErrorWantWrite = 3;
constexpr int c_sslErrorSyscall = 5;
constexpr int c_sslErrorZeroReturn = 6;
constexpr int c_sslVerifyPeer = 1;
constexpr int c_ctrlSetTlsextHostname = 55;
constexpr long c_tlsextNametypeHostName = 0;
constexpr int c_bioCtrlPending = 10;
constexpr int c_bioCtrlShutdownWr = 142;
constexpr int c_lookupAddDir = 2;
constexpr int c_filetypePem = 1;
constexpr int c_filetypeAsn1 = 2;
constexpr unsigned long c_flagCrlCheck = 0x4;
constexpr unsigned long c_flagCrlCheckAll = 0x8;
constexpr unsigned int c_checkNoPartialWildcards = 0x4;
constexpr int c_nidCrlDistributionPoints = 103;
constexpr int c_nidCommonName = 13;
constexpr int c_genUri = 6;
constexpr int c_asn1Ia5String = 22;
constexpr long c_verifyOk = 0;
constexpr long c_verifyNoCrl = 3;  // X509_V_ERR_UNABLE_TO_GET_CRL
constexpr long c_verifyApplication = 50;
constexpr long c_verifyHostnameMismatch = 62;
constexpr long c_verifyIpAddressMismatch = 64;

// The 1.0 layouts of a distribution point and a general name, as
// X509_get_ext_d2i hands them out.
struct GeneralNameT {
    int type;
    ASN1_STRING* value;  // the IA5 string of a URI
};
struct DistPointNameT {
    int type;                // 0: full name
    OPENSSL_STACK* fullname; // of GENERAL_NAME
    void* dpname;
};
struct DistPointT {
    DistPointNameT* distpoint;
    ASN1_STRING* reasons;  // null: all reasons
    OPENSSL_STACK* CRLissuer;
    int dp_reasons;
};

OpenSSLProxyI* proxy();

int SSL_library_init();
void SSL_load_error_strings();
void OPENSSL_add_all_algorithms_noconf();
const char* SSLeay_version(int type);
int RAND_status();
unsigned long ERR_get_error();
const char* ERR_reason_error_string(unsigned long e);
const SSL_METHOD* TLSv1_client_method();
SSL_CTX* SSL_CTX_new(const SSL_METHOD* meth);
void SSL_CTX_set_verify(SSL_CTX* ctx, int mode, SslVerifyCallbackT callback);
int SSL_CTX_set_default_verify_paths(SSL_CTX* ctx);
int SSL_CTX_load_verify_locations(SSL_CTX* ctx, const char* CAfile, const char* CApath);
X509_STORE* SSL_CTX_get_cert_store(const SSL_CTX* ctx);
SSL* SSL_new(SSL_CTX* ctx);
void SSL_free(SSL* ssl);
void SSL_set_bio(SSL* s, BIO* rbio, BIO* wbio);
void SSL_set_connect_state(SSL* s);
int SSL_connect(SSL* ssl);
int SSL_read(SSL* ssl, void* buf, int num);
int SSL_write(SSL* ssl, const void* buf, int num);
int SSL_peek(SSL* ssl, void* buf, int num);
int SSL_pending(const SSL* s);
int SSL_get_error(const SSL* s, int ret_code);
X509* SSL_get_peer_certificate(const SSL* s);
long SSL_get_verify_result(const SSL* ssl);
int SSL_get_ex_new_index(long argl, void* argp, CryptoExNewT* new_func, CryptoExDupT* dup_func,
                         CryptoExFreeT* free_func);
int SSL_set_ex_data(SSL* ssl, int idx, void* data);
void* SSL_get_ex_data(const SSL* ssl, int idx);
int SSL_get_ex_data_X509_STORE_CTX_idx();
int ssl_verify_cert_chain(SSL* s, struct stack_st_X509* sk);
int BIO_new_bio_pair(BIO** bio1, size_t writebuf1, BIO** bio2, size_t writebuf2);
int BIO_nread0(BIO* bio, char** buf);
int BIO_nread(BIO* bio, char** buf, int num);
int BIO_nwrite0(BIO* bio, char** buf);
int BIO_nwrite(BIO* bio, char** buf, int num);
long BIO_ctrl(BIO* bp, int cmd, long larg, void* parg);
int BIO_free(BIO* a);
X509_LOOKUP* X509_STORE_add_lookup(X509_STORE* v, X509_LOOKUP_METHOD* m);
X509_LOOKUP_METHOD* X509_LOOKUP_hash_dir();
X509_LOOKUP_METHOD* X509_LOOKUP_file();
int X509_LOOKUP_ctrl(X509_LOOKUP* ctx, int cmd, const char* argc, long argl, char** ret);
int X509_load_crl_file(X509_LOOKUP* ctx, const char* file, int type);
int X509_STORE_set_flags(X509_STORE* ctx, unsigned long flags);
X509* X509_STORE_CTX_get_current_cert(X509_STORE_CTX* ctx);
int X509_STORE_CTX_get_error(X509_STORE_CTX* ctx);
void* X509_STORE_CTX_get_ex_data(X509_STORE_CTX* ctx, int idx);
unsigned long X509_issuer_name_hash(X509* a);
X509_NAME* X509_get_subject_name(X509* a);
int X509_NAME_get_text_by_NID(X509_NAME* name, int nid, char* buf, int len);
const char* X509_verify_cert_error_string(long n);
void* X509_get_ext_d2i(X509* x, int nid, int* crit, int* idx);
void X509_free(X509* a);
int ASN1_STRING_type(ASN1_STRING* x);
unsigned char* ASN1_STRING_data(ASN1_STRING* x);
int ASN1_STRING_length(const ASN1_STRING* x);
int sk_num(const OPENSSL_STACK* st);
void* sk_value(const OPENSSL_STACK* st, int i);
void sk_pop_free(OPENSSL_STACK* st, StackFreeFuncT func);
long SSL_ctrl(SSL* s, int cmd, long larg, void* parg);
X509_VERIFY_PARAM* SSL_get0_param(SSL* ssl);
int X509_VERIFY_PARAM_set1_host(X509_VERIFY_PARAM* param, const char* name, size_t namelen);
void X509_VERIFY_PARAM_set_hostflags(X509_VERIFY_PARAM* param, unsigned int flags);
int X509_VERIFY_PARAM_set1_ip_asc(X509_VERIFY_PARAM* param, const char* ipasc);
int X509_check_host(X509* x, const char* chk, size_t chklen, unsigned int flags, char** peername);
int X509_check_ip_asc(X509* x, const char* address, unsigned int flags);
struct stack_st_X509* SSL_get_peer_cert_chain(const SSL* s);
void CRL_DIST_POINTS_free(OPENSSL_STACK* a);

}  // namespace ossl
