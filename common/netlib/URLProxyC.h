// URL transfer streams: what a caller opens to fetch or send one URL. The
// base URLProxyC picks the way (direct or through an HTTP proxy), takes a
// pooled connection, puts a method object on it and runs the attempts one
// logical transfer may need: a redirection, an answer to a server's or a
// proxy's challenge, one retry after a kept connection turned out closed.
// URLGetC downloads (http, https, ftp, local files); URLMethodC sends a method
// without a body; URLUploadC (URLPutC, URLPostC) sends one.
//
// Each new attempt after the first is announced to the watcher with
// SN_Report / SR_AboutToRequest, so that a body source can rewind.
#pragma once

#include <set>
#include <string>

#include "common/netlib/ByteRangesI.h"
#include "common/netlib/CredentialC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/StreamC.h"
#include "common/netlib/URLProxySettingsC.h"

class HTTPC;
class PersistC;
class URLC;

constexpr ErrorT c_errUrlNoAuth = 0xE0500016;   // no way to authenticate
constexpr ErrorT c_errUrlNoProxy = 0xE0500017;  // a proxy challenge without a proxy
constexpr ErrorT c_errUrlLoginWithheld = 0xE0500031;  // a challenge after a redirection elsewhere

enum AuthStateT { AuthUntried = 0, AuthReachedProxy = 1, AuthReachedServer = 2 };

// Slot order of the own operations after the stream's: Open, CreateMethod.
class URLProxyC : public StreamC, public StreamWatcherC {
public:
    static constexpr int c_maxRedirects = 5;

    URLProxyC(const URLC* url, StreamWatcherC* watcher, NetParamC* param, const char* referrer);
    ~URLProxyC() override;

    int PollOrFd(StrNotifyT interest) override;
    int NumParamValues(StreamReportT which) override;
    const char* Parameter(StreamReportT which, int index) override;
    void AtDestroy() override;
    sxoff_t read(char* buf, sxoff_t n) override;
    sxoff_t write(const char* buf, sxoff_t n) override;
    BooleanT Readable() override;
    BooleanT Writable() override;
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;
    // The stream of an attempt, or null with the error recorded.
    virtual StreamC* Open();
    virtual StreamC* CreateMethod(HTTPC* http, const char* hostport, const char* path) = 0;

    // The process-wide proxy settings, made on first use (reading nothing yet).
    static URLProxySettingsC* Settings();
    // The settings, or null when nobody made them.
    static URLProxySettingsC* SettingsWeakRef() { return s_settings; }
    static URLProxySettingsC* s_settings;

    int Status() const { return status; }
    const URLC* CurrentURL() const { return curr_url; }

    URLC* orig_url;
    URLC* curr_url;
    StreamC* stream;
    NetParamC* param;
    std::string referrer;
    BooleanT has_referrer;
    CredentialC* my_creds;
    CredentialC* proxy_creds;
    int status;
    BooleanT do_open;
    BooleanT retried;
    AuthStateT auth_state;
    CredTypeT last_cred_type;
    BooleanT found_location_header;
    // Redirections followed, the next location, whether the origin changed
    // and whether the next attempt is a GET (after a 303).
    int redirects;
    URLC* next_url;
    BooleanT origin_changed;
    BooleanT see_other;
    BooleanT registered;

protected:
    // Whether the request of this stream sends a body: none without a
    // length; a positive length; an unknown one (-1) for uploads. Not
    // virtual, so that the derived streams' own slots follow CreateMethod.
    BooleanT SendsBody() const {
        return body_length != nullptr && (*body_length > 0 || (*body_length < 0 && unknown_length_body));
    }
    const sxoff_t* body_length = nullptr;
    BooleanT unknown_length_body = false;
    void Register();
    // A connection for the current URL through proxy (may be null) from the
    // pool, traced; null, with the error recorded, unless there is a
    // connection, a target and no error.
    PersistC* TakeConnection(URLC* proxy, const std::string& target);
    // After a CONNECT refused with 407 and no login sent: the proxy's
    // authoriser answers its challenge, once; true with proxy_creds set.
    BooleanT TunnelLogin(URLC* proxy, ErrorT err);
    // The proxy of the current URL: for a revocation list the one of the
    // connection it serves, else the settings' choice (null: direct).
    URLC* ProxyOf();

private:
    void NoteLocation();
    void PartialSuccess();
    void HandleAuthentication();
    BooleanT CallAuthoriser(AuthTypeT kind);
    const char* FindAuthenticateHeader(AuthTypeT kind, CredTypeT scheme);
    BooleanT TryAuthorisationMethod(AuthTypeT kind, CredTypeT scheme, const char* challenge,
                                    ErrorT* outcome);
    // The authorisers of scheme that p_Asks takes (all when null), asked in
    // turn for domain, each with its own copy of p_Held, until one answers
    // or fails (p_Error); the answer, or null.
    CredentialC* AskAuthorisers(CredTypeT scheme, AuthDomainC& domain, CredentialC* p_Held,
                                bool (*p_Asks)(AuthoriserC*), ErrorT& p_Error);
    // False when cred was sent to party already for this request (the
    // transfer's requests since its last redirection); else notes it. Each
    // party (server or proxy, by host and port) gets every credential once
    // per request, whatever the realms of its challenges.
    BooleanT FirstTry(AuthTypeT kind, const URLC& party, CredentialC* cred);
    // A redirection to next within the current server (same scheme, host
    // and port): a Basic login that answered the server goes on with the
    // new request (as with curl -L), and the server's logins may be tried
    // once more there. Any other redirection (or a refused one, null)
    // drops the login.
    void CarryLogin(const URLC* next);
    // Before a request: the location's login for a server that asked for
    // Basic earlier in this run, or for the location itself over https
    // (whose certificate has named it, as with curl -u), and the proxy's
    // login for a proxy that asked; each noted as tried. Never after a
    // redirection to another origin, nor over https with the certificate
    // check off (CheckServerCertificate False).
    void PresetLogins(URLC* proxy);
    // Over https: the login of a location's own Basic authoriser (one with
    // a user name) into my_creds, noted as tried.
    void PresetLocationLogin();

    ErrorT refused_location;  // the redirection cannot be followed
    std::set<std::string> m_triedLogins;
    BooleanT m_tunnelLoginTried = false;  // kind, party and a digest of the credential
};

// Downloads under the registry's bandwidth limit: a 20-second window of
// bytes read, renewed each poll. The limit applies to reads through the
// int-sized read(); the 64-bit read() is the base's, unlimited.
class URLGetC : public URLProxyC {
public:
    static constexpr int c_window = 20;  // seconds
    static constexpr int c_minRead = 100;

    // Opens at once; the caller tests ErrorCode().
    URLGetC(const URLC* url, StreamWatcherC* watcher, NetParamC* param, const char* referrer);

    int PollOrFd(StrNotifyT interest) override;
    StrNotifyT Watching(EventStreamC* source) override;
    using URLProxyC::read;
    using URLProxyC::write;
    // Cut to what the window allows (at least 100 bytes).
    virtual int read(char* buf, int n);
    // Records 0xE0500007.
    virtual int write(const char* buf, int n);
    // Bytes the window allows now: 0 when stopped or spent, RateUnlimited
    // without a limit.
    U64BitT MayRead();

    StreamC* Open() override;
    StreamC* CreateMethod(HTTPC* http, const char* hostport, const char* path) override;
    BooleanT SetParam(StreamReportT which, const char* value) override;
    sxoff_t ContentLength() override;
    BooleanT ContentLength(sxoff_t) override { return false; }
    BooleanT Writable() override { return false; }
    // Records 0xE0500007.
    sxoff_t write(const char* buf, sxoff_t n) override;

    ByteRangeLenT restart;
    U64BitT max_rate;
    U64BitT cur_bytes;
    int avg_time;
    StreamTimeT last_calc;

private:
    void UpdateWindow();
    // An FTP download over a pooled control connection.
    StreamC* OpenFtp();
    BooleanT Limited() const { return max_rate != RateStop && max_rate < RateUnlimited / static_cast<U64BitT>(avg_time); }
    StreamTimeT seen_poll;  // the pass of the last PollOrFd
};

class URLMethodC : public URLProxyC {
public:
    // Opened at the first poll.
    URLMethodC(const URLC* url, const char* method, StreamWatcherC* watcher, NetParamC* param,
               const char* referrer, sxoff_t content_length, const char* content_type);
    StreamC* CreateMethod(HTTPC* http, const char* hostport, const char* path) override;

    std::string method;
    sxoff_t content_length;
    std::string content_type;
    BooleanT has_type;

};

class URLUploadC : public URLMethodC {
public:
    URLUploadC(const URLC* url, const char* method, StreamWatcherC* watcher, sxoff_t content_length,
               const char* content_type, NetParamC* param, const char* referrer);
    StreamC* CreateMethod(HTTPC* http, const char* hostport, const char* path) override;
    BooleanT ContentLength(sxoff_t n) override;
    sxoff_t ContentLength() override;
    BooleanT SetParam(StreamReportT which, const char* value) override;
    virtual BooleanT ContentType(const char* type) { return SetParam(SR_ContentType, type); }

};

class URLPutC : public URLUploadC {
public:
    URLPutC(const URLC* url, StreamWatcherC* watcher, sxoff_t content_length, const char* content_type,
            NetParamC* param, const char* referrer);
};

class URLPostC : public URLUploadC {
public:
    URLPostC(const URLC* url, StreamWatcherC* watcher, sxoff_t content_length,
             const char* content_type, NetParamC* param, const char* referrer);
};
