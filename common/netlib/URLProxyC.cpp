/*
 * Carries one request through its redirections, logins and reconnections, so that the watcher sees
 * a single stream. Open picks the proxy, the logins and a pooled connection and puts a method
 * stream on it. That stream reports to Observe, which holds back statuses that call for another
 * attempt until PartialSuccess judges them at the close. A new attempt is merely marked in do_open
 * and made by the next PollOrFd, so no stream is destroyed inside its own notification. Derived
 * classes choose the method stream, and URLGetC adds files, ftp and a limit on the read rate.
 */
#include "common/netlib/URLProxyC.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>

#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/ClientSocketC.h"
#include "common/netlib/FTPC.h"
#include "common/netlib/FTPGetC.h"
#include "common/netlib/HTTPBasicAuthC.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/HTTPMethodC.h"
#include "common/netlib/HTTPTarget.h"
#include "common/netlib/HTTPTrace.h"
#include "common/netlib/InputFileC.h"
#include "common/netlib/LoginMemo.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/OpenSSLContext.h"
#include "common/netlib/PersistentConnectionPoolC.h"
#include "common/netlib/ProxyLogin.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TransferTrace.h"
#include "common/netlib/URLC.h"

URLProxySettingsC* URLProxyC::s_settings = nullptr;

// Made on the first call and shared by all requests, since the pointer is static.
URLProxySettingsC* URLProxyC::Settings() {
    if (s_settings == nullptr) s_settings = new URLProxySettingsC;
    return s_settings;
}

namespace {

// 300 and 304 are left out, so they reach the watcher as ordinary answers.
bool isRedirect(int s) { return s == 301 || s == 302 || s == 303 || s == 307 || s == 308; }
bool isChallenge(int s) { return s == 401 || s == 407; }

// Scheme and host are compared without regard to case. The same host under http and https counts
// as two origins, which is what keeps a login from following a change of scheme.
bool sameOrigin(const URLC& a, const URLC& b) {
    return strcasecmp(a.Protocol(), b.Protocol()) == 0 && strcasecmp(a.Host(), b.Host()) == 0 &&
           a.Port() == b.Port();
}

// Over https unasked, only a location's own Basic authoriser (one with a
// user name) answers: one that would ask someone waits for a challenge.
bool namedBasic(AuthoriserC* p_Auth) {
    const HTTPBasicAuthC* named = dynamic_cast<HTTPBasicAuthC*>(p_Auth);
    return named != nullptr && !named->username.empty();
}

}  // namespace

// curr_url starts as the same object as orig_url. Code that deletes or replaces curr_url must
// compare the two first, or the original would be freed twice.
URLProxyC::URLProxyC(const URLC* url, StreamWatcherC* w, NetParamC* a_param, const char* a_referrer)
    : StreamC(w),
      orig_url(new URLC(*url)),
      curr_url(orig_url),
      stream(nullptr),
      param(a_param),
      referrer(a_referrer != nullptr ? a_referrer : ""),
      has_referrer(a_referrer != nullptr),
      my_creds(nullptr),
      proxy_creds(nullptr),
      status(0),
      do_open(false),
      retried(false),
      auth_state(AuthUntried),
      last_cred_type(CRED_None),
      found_location_header(false),
      redirects(0),
      next_url(nullptr),
      origin_changed(false),
      see_other(false),
      registered(false),
      refused_location(0) {}

// The stream loses its watcher before it is destroyed, so that nothing it still reports arrives at
// an object being taken down.
URLProxyC::~URLProxyC() {
    NotifyDestroy();
    if (registered) StreamRegistryC::Remove(this);
    if (stream != nullptr) {
        stream->SetWatcher(nullptr);
        stream->Destroy();
    }
    delete my_creds;
    delete proxy_creds;
    delete next_url;
    if (curr_url != orig_url) delete curr_url;
    delete orig_url;
}

void URLProxyC::Register() {
    if (registered) return;
    registered = true;
    StreamRegistryC::Add(this);
}

// Drops the stream of the finished attempt. The member is cleared first, so a call that comes in
// meanwhile finds no stream instead of a dying one.
void URLProxyC::AtDestroy() {
    if (stream == nullptr) return;
    StreamC* s = stream;
    stream = nullptr;
    s->SetWatcher(nullptr);
    s->Destroy();
}

// Starts one attempt for curr_url. A null result means that Error has been called; otherwise the
// returned stream is also held in the member and watched by this object.
StreamC* URLProxyC::Open() {
    const PortT scheme = curr_url->StandardPort();
    if (scheme != 80 && scheme != 443) {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("Zero port\n");
        Error(c_errNetUnsupported);
        return nullptr;
    }
    URLC* proxy = ProxyOf();
    // A proxy whose URL gives a login (or whose list download follows a
    // tunnel's login) gets it with the first request: a proxy that answers
    // 407 and closes would cut a body sent without it.
    if (proxy != nullptr && proxy_creds == nullptr) {
        proxy_creds = FirstProxyLogin(proxy, param != nullptr ? param->list_proxy_creds.get() : nullptr);
        if (proxy_creds != nullptr) FirstTry(AuthWWW_Proxy, *proxy, proxy_creds);
    }
    PresetLogins(proxy);
    std::string target;
    // An http proxy needs the whole URL as target, but without the login in it. An https request
    // travels inside a tunnel, so the server is given just the path, as on a direct connection.
    if (proxy != nullptr && scheme == 80) {
        std::unique_ptr<char[]> full(curr_url->WireURL());
        target = full ? full.get() : "";
    } else {
        target = *curr_url->File() != '\0' ? curr_url->File() : "/";
    }
    PersistC* conn = TakeConnection(proxy, target);
    if (conn == nullptr) return nullptr;
    std::string hostport = curr_url->Host();
    // The port is named only when it is not the scheme's own: http on 8080 gives "host:8080", http
    // on 80 gives "host".
    if (curr_url->Port() != scheme) hostport += ":" + std::to_string(curr_url->Port());
    HTTPC* http = static_cast<HTTPC*>(conn);
    StreamC* m = CreateMethod(http, hostport.c_str(), target.c_str());
    // An error of the connection takes precedence over one of the method, as it is the likelier
    // cause of both.
    const ErrorT merr = http->ErrorCode() != 0 ? http->ErrorCode() : m->ErrorCode();
    if (merr != 0) {
        m->Destroy();
        Error(merr);
        return nullptr;
    }
    m->SetWatcher(this);
    stream = m;
    return m;
}

// Returns a connection without error or null after calling Error. An empty target counts as a
// failure as well, and a connection that came with an error is destroyed here, not left to the
// caller.
PersistC* URLProxyC::TakeConnection(URLC* proxy, const std::string& target) {
    if (TrcNetlibBasicPersist()) {
        StreamRegistryC::TraceOutput("%.12T: Connection to \"%s:%d\" %s a proxy\n", curr_url->Host(),
                                     static_cast<int>(curr_url->Port()),
                                     proxy != nullptr ? "requires" : "does not need");
    }
    ErrorT err = 0;
    PersistC* conn = HTTPC::PersistentConnections()->GetStream(
        curr_url, proxy, has_referrer ? referrer.c_str() : nullptr, param, my_creds,
        proxy_creds, &err);
    if (conn == nullptr || target.empty() || err != 0 || conn->ErrorCode() != 0) {
        if (err == 0 && conn != nullptr) err = conn->ErrorCode();
        if (conn != nullptr) conn->Destroy();
        // The second call cannot recurse further: TunnelLogin sets m_tunnelLoginTried before it
        // asks for a login and refuses once that is set.
        if (TunnelLogin(proxy, err)) return TakeConnection(proxy, target);
        Error(err != 0 ? err : c_errNetUnsupported);
        return nullptr;
    }
    return conn;
}

// Finds a login when a proxy refused the tunnel of an https request. No method stream exists at
// that point, so the challenge comes from the socket class and not from FindAuthenticateHeader. A
// proxy that was already given a login is not tried again.
BooleanT URLProxyC::TunnelLogin(URLC* proxy, ErrorT err) {
    const std::string challenge = ClientSocketC::LastTunnelChallenge();
    if (err != c_errNetProxyRefused || proxy == nullptr || curr_url->StandardPort() != 443 || param == nullptr ||
        m_tunnelLoginTried || proxy_creds != nullptr || proxy->HasUsername() || challenge.empty()) {
        return false;
    }
    m_tunnelLoginTried = true;
    // The status stands at 407 just while the authorisers are asked. It is put back because
    // Observe takes a status of 0 to mean that no answer has come yet.
    const int kept = status;
    status = 407;
    ErrorT outcome = 0;
    const BooleanT got = TryAuthorisationMethod(AuthWWW_Proxy, CRED_UserPass, challenge.c_str(), &outcome);
    status = kept;
    if (got) LoginMemo::NoteAsked(AuthWWW_Proxy, *proxy, challenge.c_str());
    return got;
}

// A proxy set in the parameters goes before the general settings. The choice is made anew from
// curr_url on each call, so a redirection may lead to a different proxy.
URLC* URLProxyC::ProxyOf() {
    if (param != nullptr && param->list_proxy) return param->list_proxy.get();
    return Settings()->GetProxy(curr_url);
}

// Makes the attempt marked by do_open; without one it returns -1 and does nothing. The flag has to
// be cleared before Open, because Observe drops every event while it is set.
int URLProxyC::PollOrFd(StrNotifyT) {
    if (!do_open) return -1;
    do_open = false;
    AtDestroy();
    // A new attempt: a body source rewinds.
    Notify(SN_Report, SR_AboutToRequest);
    // The old error is cleared for the new attempt but remembered, so that an Open which fails
    // without naming a reason still reports one.
    const ErrorT before = error;
    error = 0;
    status = 0;
    if (Open() == nullptr && error == 0) Error(before != 0 ? before : c_errNetUnsupported);
    return -2;
}

int URLProxyC::NumParamValues(StreamReportT which) {
    return stream != nullptr ? stream->NumParamValues(which) : 1;
}
const char* URLProxyC::Parameter(StreamReportT which, int index) {
    return stream != nullptr ? stream->Parameter(which, index) : nullptr;
}
sxoff_t URLProxyC::read(char* buf, sxoff_t n) { return stream != nullptr ? stream->read(buf, n) : -1; }
sxoff_t URLProxyC::write(const char* buf, sxoff_t n) {
    return stream != nullptr ? stream->write(buf, n) : -1;
}
BooleanT URLProxyC::Readable() { return stream != nullptr && stream->Readable(); }
BooleanT URLProxyC::Writable() { return stream != nullptr && stream->Writable(); }

// Connect, error, close and report are asked for whatever the watcher wants, since the retries
// depend on them. Reading and writing are left to the watcher's own choice.
StrNotifyT URLProxyC::Watching(EventStreamC*) {
    const int m = watcher != nullptr ? watcher->Watching(this) : 0;
    return static_cast<StrNotifyT>(m | SN_Connect | SN_Error | SN_Close | SN_Report);
}

// A Location of a redirection: resolved against the current URL; never
// from https to http, for a request with a body only to the same scheme,
// host and port, and for a revocation list only to the same scheme. One
// with a control byte is refused (curl refuses it too).
void URLProxyC::NoteLocation() {
    found_location_header = true;
    refused_location = 0;
    delete next_url;
    next_url = nullptr;
    const char* value = stream != nullptr ? stream->Parameter(SR_Location, 0) : nullptr;
    if (value != nullptr && HttpHasControl(value)) {
        refused_location = c_errHttpTargetControl;
        return;
    }
    // The base includes the password, because a location may be relative to the current URL with
    // its login. The text stays local to this method.
    std::unique_ptr<char[]> base(curr_url->FullURL(true));
    std::unique_ptr<URLC> next(new URLC(value, base.get()));
    // A missing Location leaves the new URL empty, so it fails here for want of a host.
    const bool usable = *next->Host() != '\0' && (next->StandardPort() == 80 || next->StandardPort() == 443);
    const bool downgrade = curr_url->StandardPort() == 443 && next->StandardPort() != 443;
    // 303 is exempt because the next request is then a GET, which sends no body. A POST answered
    // by 307 to another host is refused.
    const bool bodyElsewhere = SendsBody() && status != 303 && !sameOrigin(*next, *curr_url);
    const bool schemeChange = param != nullptr && param->revocation_list &&
                              strcasecmp(next->Protocol(), curr_url->Protocol()) != 0;
    if (!usable || downgrade || bodyElsewhere || schemeChange) {
        // The refusal is only noted. The response runs on to its close, where PartialSuccess turns
        // it into the error, for example c_errHttpStatus with 302 in it.
        refused_location = c_errHttpStatus | static_cast<ErrorT>(status);
        return;
    }
    next_url = next.release();
}

// Stands between the method stream and the watcher. A return keeps the event from the watcher; a
// break passes it on.
void URLProxyC::Observe(EventStreamC*, StrNotifyT event, long value) {
    if (TrcNetlibDetailURLProxy()) {
        StreamRegistryC::TraceOutput(value < 0 ? "URLProxyC %p->Notify(%x, 0x%lx)\n"
                                               : "URLProxyC %p->Notify(%x, %ld)\n",
                                     static_cast<void*>(this), static_cast<unsigned>(event), value);
    }
    // Once a new attempt is due, what the stream it replaces still reports
    // (a reset that follows the close it was retried for) is of no account.
    if (do_open) return;
    switch (event) {
    case SN_Connect:
        status = static_cast<int>(value);
        // The watcher is not told of a status that may yet be replaced by the answer of another
        // attempt.
        if (isRedirect(status) || isChallenge(status)) return;
        break;
    case SN_Error:
        // Only a connection dropped before it answered is tried again: once
        // data has gone to the watcher, a cut response is a failure.
        if (static_cast<ErrorT>(value) == c_errHttpEarlyClose && !retried && status == 0) {
            retried = true;
            do_open = true;
            return;
        }
        // A refused redirection or challenge status is judged at its end.
        if (static_cast<ErrorT>(value) == (c_errHttpStatus | static_cast<ErrorT>(status)) &&
            (isRedirect(status) || isChallenge(status))) {
            return;
        }
        Error(static_cast<ErrorT>(value));
        return;
    case SN_Close:
        // The time limit ends with the response. PartialSuccess then either marks a new attempt,
        // reports an error or does neither, and only in the last case does the watcher learn of
        // the close.
        SetParam(SR_UseTimeout, "False");
        PartialSuccess();
        if (do_open || error != 0) return;
        break;
    case SN_Report:
        // Only the first Location of a response counts; the flag is cleared again when the
        // response is judged at its close.
        if (value == SR_Location && isRedirect(status) && !found_location_header) NoteLocation();
        break;
    default:
        break;
    }
    Notify(event, value);
}

void URLProxyC::PartialSuccess() {
    if (found_location_header) {
        found_location_header = false;
        // This has to come before curr_url is replaced, because CarryLogin compares the old URL
        // with the new one.
        CarryLogin(refused_location == 0 ? next_url : nullptr);
        if (refused_location != 0 || next_url == nullptr) {
            Error(refused_location != 0 ? refused_location : c_errHttpStatus | static_cast<ErrorT>(status));
            return;
        }
        // With a limit of c_maxRedirects, that many redirections are followed and the next one
        // ends the request with its own status as the error.
        if (++redirects > c_maxRedirects) {
            Error(c_errHttpStatus | static_cast<ErrorT>(status));
            return;
        }
        // Neither flag is ever cleared. A chain that leads back to the first server still gets no
        // login there, and after a 303 all later requests are GETs.
        if (!sameOrigin(*next_url, *orig_url)) origin_changed = true;
        if (status == 303) see_other = true;
        if (curr_url != orig_url) delete curr_url;
        curr_url = next_url;
        next_url = nullptr;
        // Each new URL has its own single retry after an early close.
        retried = false;
        do_open = true;
        return;
    }
    if (isChallenge(status)) HandleAuthentication();
}

void URLProxyC::HandleAuthentication() {
    if (param == nullptr) {
        Error(c_errHttpStatus | static_cast<ErrorT>(status));
        return;
    }
    // Credentials meant for the location are never offered elsewhere.
    if (status == 401 && origin_changed) {
        Error(c_errUrlLoginWithheld);
        return;
    }
    if (CallAuthoriser(status == 407 ? AuthWWW_Proxy : AuthWWW)) {
        retried = false;
        do_open = true;
    }
}

// A response can carry several challenges; the first one of the wanted scheme is returned, or null
// if there is none.
const char* URLProxyC::FindAuthenticateHeader(AuthTypeT kind, CredTypeT scheme) {
    if (stream == nullptr) return nullptr;
    const StreamReportT p = kind == AuthWWW_Proxy ? SR_NeedProxyAuthorisation : SR_NeedAuthorisation;
    const int n = stream->NumParamValues(p);
    for (int i = 0; i < n; ++i) {
        const char* v = stream->Parameter(p, i);
        if (v != nullptr && AuthDomainC::DetermineCredType(v) == scheme) return v;
    }
    return nullptr;
}

// Replaces the held credential of the proxy or the server by a newly asked one. The outcome steers
// CallAuthoriser: c_errUrlNoAuth means that nobody answers for this scheme and the next may be
// tried, while another error ends the search.
BooleanT URLProxyC::TryAuthorisationMethod(AuthTypeT kind, CredTypeT scheme, const char* challenge,
                                           ErrorT* outcome) {
    *outcome = 0;
    URLC* party = kind == AuthWWW_Proxy ? ProxyOf() : curr_url;
    if (party == nullptr) {
        *outcome = c_errUrlNoProxy;
        return false;
    }
    AuthoriserC* auth = nullptr;
    if (!param->FindAuthoriser(scheme, &auth)) {
        *outcome = c_errUrlNoAuth;
        return false;
    }
    AuthDomainC domain(challenge, party->Host(), party->Port(), kind);
    // A reference to the member itself, so what is assigned below is what the next attempt sends.
    CredentialC*& held = kind == AuthWWW_Proxy ? proxy_creds : my_creds;
    ErrorT err = 0;
    CredentialC* previous = held;
    held = nullptr;
    // The first authoriser of the scheme may answer only servers, the next
    // only proxies: each is asked in turn.
    held = AskAuthorisers(scheme, domain, previous, nullptr, err);
    delete previous;
    // A login this party has already had is not sent again. Without this test, a server that keeps
    // answering 401 to the same password would be asked forever.
    if (held != nullptr && !FirstTry(kind, *party, held)) {
        delete held;
        held = nullptr;
    }
    if (held == nullptr) {
        *outcome = err != 0 ? err : c_errHttpStatus | static_cast<ErrorT>(status);
        return false;
    }
    return true;
}

// Goes through the authorisers of a scheme until one gives a credential or reports an error.
// p_Asks, when set, picks which of them are asked. The result belongs to the caller.
CredentialC* URLProxyC::AskAuthorisers(CredTypeT scheme, AuthDomainC& domain, CredentialC* p_Held,
                                       bool (*p_Asks)(AuthoriserC*), ErrorT& p_Error) {
    CredentialC* got = nullptr;
    AuthoriserC* auth = nullptr;
    for (bool more = param->FindAuthoriser(scheme, &auth); more && got == nullptr && p_Error == 0;
         more = param->FindAuthoriser(scheme, &auth, auth)) {
        if (p_Asks != nullptr && !p_Asks(auth)) continue;
        // Each authoriser gets its own copy of the former credential, because it may take it over;
        // the held one stays whole for the next in turn.
        CredentialC* offered = p_Held != nullptr ? p_Held->Clone() : nullptr;
        got = auth->GetCredentials(scheme, &domain, &p_Error, offered);
        // The authorisers of the two-step schemes keep a copy they answer
        // nothing for (without an error) with the caller; Basic ones take
        // theirs over in every case.
        if (got == nullptr && p_Error == 0 && scheme != CRED_UserPass) delete offered;
    }
    return got;
}

// Records the login as sent to this party and returns false if it was there already. A credential
// without a header text cannot be compared and always passes.
BooleanT URLProxyC::FirstTry(AuthTypeT kind, const URLC& party, CredentialC* cred) {
    std::unique_ptr<char[]> text(cred->Authorization());
    if (!text) return true;
    // The set keeps a hash in place of the header text, which holds the password. The party's key
    // stands in front, so the same login may still be tried at another party.
    const size_t digest = std::hash<std::string>()(text.get());
    std::fill(text.get(), text.get() + strlen(text.get()), '\0');
    return m_triedLogins.insert(LoginMemo::PartyKey(kind, party) + std::to_string(digest)).second;
}

// Decides whether the server login goes along to a redirection. A Basic one stays within the same
// origin; in all other cases, and when there is no next URL, it is deleted and the choice of
// scheme begins again.
void URLProxyC::CarryLogin(const URLC* next) {
    if (next != nullptr && sameOrigin(*next, *curr_url)) {
        const std::string prefix = LoginMemo::PartyKey(AuthWWW, *curr_url);
        // The set is sorted, so all keys of the party follow one another from lower_bound on. They
        // are removed because the login may be sent once more for the new URL, and FirstTry then
        // records it again.
        auto it = m_triedLogins.lower_bound(prefix);
        while (it != m_triedLogins.end() && it->compare(0, prefix.size(), prefix) == 0) {
            it = m_triedLogins.erase(it);
        }
        // A two-step scheme's credential belongs to its connection's exchange.
        if (my_creds != nullptr && my_creds->Type() == CRED_UserPass) {
            FirstTry(AuthWWW, *next, my_creds);
            return;
        }
    }
    last_cred_type = CRED_None;
    delete my_creds;
    my_creds = nullptr;
}

// Supplies logins before the first request where the party is known to want them, which saves a
// refused round trip. Failures are ignored: the request then goes out without a login and the
// challenge is handled as usual.
void URLProxyC::PresetLogins(URLC* proxy) {
    if (param == nullptr) return;
    ErrorT ignored = 0;
    // The authorisers are asked for the challenge the party sent before,
    // so one that keeps the answers it was given finds its own.
    const std::string asked = origin_changed ? std::string() : LoginMemo::Challenge(AuthWWW, *curr_url);
    if (my_creds == nullptr && !asked.empty()) {
        TryAuthorisationMethod(AuthWWW, CRED_UserPass, asked.c_str(), &ignored);
    } else if (my_creds == nullptr && !origin_changed && curr_url->StandardPort() == 443 &&
               TlsFlag("CheckServerCertificate", true)) {
        PresetLocationLogin();
    }
    const std::string proxyAsked = proxy != nullptr ? LoginMemo::Challenge(AuthWWW_Proxy, *proxy) : std::string();
    if (proxy_creds == nullptr && !proxyAsked.empty()) {
        TryAuthorisationMethod(AuthWWW_Proxy, CRED_UserPass, proxyAsked.c_str(), &ignored);
    }
}

void URLProxyC::PresetLocationLogin() {
    // Only a login the location holds goes unasked: an authoriser that
    // would ask someone waits for the server's challenge. The realm "*"
    // stands for any realm of the server: a refusal ends the request.
    AuthDomainC domain("*", curr_url->Host(), curr_url->Port(), AuthWWW);
    ErrorT err = 0;
    my_creds = AskAuthorisers(CRED_UserPass, domain, nullptr, &namedBasic, err);
    // Noting the login here means that a 401 answered with the same one is taken as a refusal in
    // TryAuthorisationMethod.
    if (my_creds != nullptr && !FirstTry(AuthWWW, *curr_url, my_creds)) {
        delete my_creds;
        my_creds = nullptr;
    }
}

// Finds the answer to a challenge, or calls Error and returns false. last_cred_type remembers the
// scheme between two attempts, as Nego and NTLM need a second round on the challenge that follows
// the first.
BooleanT URLProxyC::CallAuthoriser(AuthTypeT kind) {
    if (kind == AuthWWW_Proxy && auth_state == AuthUntried) auth_state = AuthReachedProxy;
    // A server challenge that comes after the proxy's starts from the first scheme again, or the
    // server would be taken to be in the middle of the proxy's exchange.
    if (kind == AuthWWW && auth_state == AuthReachedProxy) {
        auth_state = AuthReachedServer;
        last_cred_type = CRED_None;
    }
    ErrorT outcome = c_errUrlNoAuth;
    if (last_cred_type == CRED_Nego || last_cred_type == CRED_NTLM) {
        const CredTypeT second = last_cred_type == CRED_Nego ? CRED_NegoResponse : CRED_NTLMResponse;
        if (const char* challenge = FindAuthenticateHeader(kind, second)) {
            outcome = c_errHttpStatus | static_cast<ErrorT>(status);
            if (TryAuthorisationMethod(kind, second, challenge, &outcome)) return true;
        }
    }
    // The order is the preference. If a response offers just Basic, the first two find no
    // challenge, the outcome stays c_errUrlNoAuth and the third is tried. Once a scheme fails for
    // another reason, no later one is offered.
    for (CredTypeT scheme : {CRED_Nego, CRED_NTLM, CRED_UserPass}) {
        if (outcome != c_errUrlNoAuth) break;
        last_cred_type = scheme;
        const char* challenge = FindAuthenticateHeader(kind, scheme);
        if (challenge != nullptr && TryAuthorisationMethod(kind, scheme, challenge, &outcome)) {
            URLC* party = kind == AuthWWW_Proxy ? ProxyOf() : curr_url;
            if (scheme == CRED_UserPass && party != nullptr) LoginMemo::NoteAsked(kind, *party, challenge);
            return true;
        }
    }
    if (outcome == c_errUrlNoAuth) last_cred_type = CRED_None;
    Error(outcome);
    return false;
}

// The request is opened in the constructor, where virtual calls reach the versions of URLGetC and
// not those of a class derived from it. Only a stream that opened is registered and timed.
URLGetC::URLGetC(const URLC* url, StreamWatcherC* w, NetParamC* p, const char* r)
    : URLProxyC(url, w, p, r),
      restart(0),
      max_rate(StreamRegistryC::MaxRate()),
      cur_bytes(0),
      avg_time(c_window),
      last_calc(0),
      seen_poll(0) {
    if (p != nullptr && p->byte_ranges != nullptr && p->byte_ranges->Count() > 0) {
        ByteRangeLenT start = 0, length = 0;
        // Only the start of the first range is used, as the offset to read from.
        if (p->byte_ranges->Get(0, start, length) == 0) restart = start;
    }
    StreamC* s = Open();
    if (s == nullptr) return;
    Register();
    SetParam(SR_UseTimeout, "True");
}

StreamC* URLGetC::Open() {
    if (TrcNetlibDetailURLGet()) StreamRegistryC::TraceOutput("URLGetC %p->Open()\n", static_cast<void*>(this));
    if (!curr_url->ProtocolSupported()) {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("No protocol\n");
        Error(c_errNetUnsupported);
        return nullptr;
    }
    StreamC* s = nullptr;
    const PortT scheme = curr_url->StandardPort();
    // A port of 0 stands for every scheme without a standard port. Without a host it is a local
    // file; with one it is left to the ftp branch.
    if (scheme == 0 && *curr_url->Host() == '\0') {
        std::unique_ptr<char[]> path(curr_url->ToNative());
        InputFileC* file = new InputFileC(path ? path.get() : "", param);
        if (file->ErrorCode() != 0) {
            const ErrorT e = file->ErrorCode();
            file->Destroy();
            Error(e);
            return nullptr;
        }
        s = file;
        stream = s;
    } else if (scheme == 80 || scheme == 443) {
        s = URLProxyC::Open();
        if (s == nullptr) return nullptr;
    } else if (scheme == 21 || scheme == 0) {
        // A file URL naming a host goes this way too; the pool refuses it.
        s = OpenFtp();
        if (s == nullptr) return nullptr;
    } else {
        if (TrcNetlib()) StreamRegistryC::TraceOutput("Zero port\n");
        Error(c_errNetUnsupported);
        return nullptr;
    }
    // A zero makes the next UpdateWindow start the rate window afresh for the new stream.
    last_calc = 0;
    s->SetWatcher(this);
    // The value is passed as a pointer to the number, not as text; the receiver has to read it
    // back as a ByteRangeLenT, as SetParam of this class does.
    if (restart != 0) s->SetParam(SR_Tail, reinterpret_cast<const char*>(&restart));
    return s;
}

// A login is taken from the URL only if it has both a user name and a password, which may be empty
// texts. An empty path is not turned into "/" here, so TakeConnection refuses it.
StreamC* URLGetC::OpenFtp() {
    if (my_creds == nullptr && curr_url->HasUsername() && curr_url->HasPassword()) {
        const AuthDomainC domain("FTP", curr_url->Host(), curr_url->Port(), AuthFTP_Default);
        my_creds = new BasicCredentialC(&domain, curr_url->Username(), curr_url->Password());
    }
    // ftp connections of the pool are the FTP engine's; they never go
    // through a proxy.
    PersistentConnectionPoolC::SetBuilder(21, &FTPC::Build);
    const std::string target = curr_url->File();
    PersistC* conn = TakeConnection(nullptr, target);
    if (conn == nullptr) return nullptr;
    FTPGetC* get = new FTPGetC(static_cast<FTPC*>(conn), target.c_str(), this);
    if (get->ErrorCode() != 0) {
        const ErrorT e = get->ErrorCode();
        get->Destroy();
        Error(e);
        return nullptr;
    }
    stream = get;
    return get;
}

// The base class goes first, since it may replace the stream. The rate is read again on each poll,
// so a change of the setting takes effect on running transfers.
int URLGetC::PollOrFd(StrNotifyT interest) {
    const int r = URLProxyC::PollOrFd(interest);
    // Held-back reads are no idleness of the peer.
    if (seen_poll != 0 && last_activity != 0 && last_activity < seen_poll) {
        Notify(SN_Report, SR_UseTimeout);
        Activity();
    }
    seen_poll = StreamRegistryC::LastPoll();
    max_rate = StreamRegistryC::MaxRate();
    if (max_rate == RateStop) {
        if (error == 0) Error(c_errNetRateStop);
    } else if (Limited()) {
        UpdateWindow();
    }
    return r;
}

// Keeps cur_bytes as a fading count of what was read within the window. With a window of 10 and a
// rate of 1000 the first call sets 9000, which leaves 1000 to read; one step later a full 10000
// fades to 9000.
void URLGetC::UpdateWindow() {
    const StreamTimeT now = StreamRegistryC::LastPoll();
    const U64BitT window = static_cast<U64BitT>(avg_time);
    if (last_calc == 0) {
        cur_bytes = (window - 1) * max_rate;
    } else if (now > last_calc) {
        // What was not spent carries over by a quarter second's worth at most.
        const U64BitT floor = window * max_rate - max_rate / 4;
        if (cur_bytes < floor) cur_bytes = floor;
        U64BitT elapsed = static_cast<U64BitT>(now - last_calc);
        if (elapsed > window) elapsed = window;
        cur_bytes = cur_bytes * (window - elapsed) / window;
    } else {
        return;
    }
    last_calc = now;
}

// The comparison comes before the subtraction because the numbers are unsigned and read can
// overdraw the budget.
U64BitT URLGetC::MayRead() {
    if (max_rate == RateStop) return 0;
    if (!Limited()) return RateUnlimited;
    const U64BitT budget = static_cast<U64BitT>(avg_time) * max_rate;
    return budget > cur_bytes ? budget - cur_bytes : 0;
}

// With the budget spent, reading is put off by SN_ReadLater and not dropped, so the stream is
// looked at again once the window has moved.
StrNotifyT URLGetC::Watching(EventStreamC* source) {
    int m = URLProxyC::Watching(source);
    if ((m & SN_Read) != 0 && MayRead() == 0) m = (m & ~SN_Read) | SN_ReadLater;
    return static_cast<StrNotifyT>(m);
}

int URLGetC::read(char* buf, int n) {
    U64BitT allowed = MayRead();
    // A read asks for at least this much even with no budget left; the excess lands in cur_bytes
    // and delays the reads after it.
    if (allowed < static_cast<U64BitT>(c_minRead)) allowed = c_minRead;
    const StreamTimeT idle = StreamRegistryC::Timeout();
    // Never so much at once that the rest of the window looks idle.
    if (Limited() && idle > 0 && allowed / static_cast<U64BitT>(idle) > max_rate / 2) {
        allowed = max_rate * static_cast<U64BitT>(idle) / 2;
    }
    // A negative count must go before the cast, which would turn it into a huge unsigned number.
    if (n < 0) n = 0;
    if (static_cast<U64BitT>(n) > allowed) n = static_cast<int>(allowed);
    const sxoff_t got = URLProxyC::read(buf, static_cast<sxoff_t>(n));
    if (got > 0) cur_bytes += static_cast<U64BitT>(got);
    return static_cast<int>(got);
}

int URLGetC::write(const char*, int) {
    Error(c_errHttpNoBody);
    return -1;
}

StreamC* URLGetC::CreateMethod(HTTPC* http, const char* hostport, const char* path) {
    return new HTTPGetC(http, hostport, path, this);
}

BooleanT URLGetC::SetParam(StreamReportT which, const char* value) {
    // The offset is kept as well as passed on, so that Open can set it again on the stream of a
    // later attempt.
    if (which == SR_Tail && value != nullptr) restart = *reinterpret_cast<const ByteRangeLenT*>(value);
    if (which == SR_UseTimeout) StreamC::SetParam(which, value);
    return stream != nullptr ? stream->SetParam(which, value) : false;
}

sxoff_t URLGetC::ContentLength() { return stream != nullptr ? stream->ContentLength() : -1; }

sxoff_t URLGetC::write(const char*, sxoff_t) {
    Error(c_errHttpNoBody);
    return -1;
}

// Nothing is opened here. The first PollOrFd does it, when the object is complete and CreateMethod
// reaches the version of the derived class; until then there is no stream and write returns -1.
URLMethodC::URLMethodC(const URLC* url, const char* a_method, StreamWatcherC* w, NetParamC* p,
                       const char* r, sxoff_t a_length, const char* a_type)
    : URLProxyC(url, w, p, r),
      method(a_method != nullptr ? a_method : ""),
      content_length(a_length),
      content_type(a_type != nullptr ? a_type : ""),
      has_type(a_type != nullptr) {
    // A pointer to the member, so a length set later is seen through it too.
    body_length = &content_length;
    do_open = true;
    Register();
}

StreamC* URLMethodC::CreateMethod(HTTPC* http, const char* hostport, const char* path) {
    // After a 303 the answer is fetched with a GET, and method, length and type are left out.
    if (see_other) return new HTTPGetC(http, hostport, path, this);
    return new HTTPMethodC(http, method.c_str(), hostport, path, this, content_length,
                           has_type ? content_type.c_str() : nullptr);
}

URLUploadC::URLUploadC(const URLC* url, const char* a_method, StreamWatcherC* w, sxoff_t length,
                       const char* type, NetParamC* p, const char* r)
    : URLMethodC(url, a_method, w, p, r, length, type) {
    unknown_length_body = true;
}

StreamC* URLUploadC::CreateMethod(HTTPC* http, const char* hostport, const char* path) {
    if (see_other) return new HTTPGetC(http, hostport, path, this);
    return new HTTPPutC(http, method.c_str(), hostport, path, content_length,
                        has_type ? content_type.c_str() : nullptr, this);
}

// Without a stream the length is just stored; CreateMethod uses it when the first attempt is made.
BooleanT URLUploadC::ContentLength(sxoff_t n) {
    content_length = n;
    return stream != nullptr ? stream->ContentLength(n) : true;
}

sxoff_t URLUploadC::ContentLength() { return stream != nullptr ? stream->ContentLength() : -1; }

// Before the first attempt this returns false and keeps nothing. The content type is stored so
// that an upload repeated after a login or redirection names the same one.
BooleanT URLUploadC::SetParam(StreamReportT which, const char* value) {
    if (stream == nullptr) return false;
    if (which == SR_ContentType) {
        has_type = value != nullptr;
        content_type = value != nullptr ? value : "";
    }
    return stream->SetParam(which, value);
}

// PUT and POST differ here in the method text alone; both send their body through URLUploadC.
URLPutC::URLPutC(const URLC* url, StreamWatcherC* w, sxoff_t length, const char* type, NetParamC* p,
                 const char* r)
    : URLUploadC(url, "PUT", w, length, type, p, r) {}

URLPostC::URLPostC(const URLC* url, StreamWatcherC* w, sxoff_t length, const char* type,
                   NetParamC* p, const char* r)
    : URLUploadC(url, "POST", w, length, type, p, r) {}
