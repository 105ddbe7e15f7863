// The facade's life, connection, options and the directory's byte counts.
#include "sxklib/SxkNetTransFileC.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "common/error/api/Error.h"
#include "common/netlib/FTPDirC.h"
#include "common/netlib/GUIStreamC.h"
#include "common/netlib/HTTPDirC.h"
#include "common/netlib/LocalDirC.h"
#include "common/netlib/NetParamC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "sxklib/SxkLocationAuthC.h"
#include "sxklib/SxkNetErrors.h"
#include "sxklib/SxkNetPrefsC.h"

namespace {

constexpr const char* c_sProductFamily = "Meridane";
constexpr const char* c_sProductVersion = "12.2";
#ifdef __APPLE__
constexpr const char* c_sPlatform = "Mac OS X";
#else
constexpr const char* c_sPlatform = "Linux";
#endif

std::string userAgent() {
    std::string agent = std::string(c_sProductFamily) + "/" + c_sProductVersion;
    const size_t end = agent.find_last_not_of(" \t\r\n");
    agent.erase(end == std::string::npos ? 0 : end + 1);
    return agent;
}

U64BitT u64(const void* value) {
    U64BitT v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

}  // namespace

SxkNetTransFileC::SxkNetTransFileC(NetAccessT, const char* proxyname, const char*)
    : m_poDir(nullptr),
      m_poGUIStream(nullptr),
      m_poPrefs(nullptr),
      NetStatus_fp(nullptr),
      NetContext_id(0),
      m_IgnoreRmFailures(false),
      m_Protocol(NET_PROTOCOL_INVALID),
      m_poNetParam(nullptr),
      m_poBasicAuth(nullptr),
      m_poNTLMAuth(nullptr),
      m_poKerbAuth(nullptr),
      m_poProxyAuth(nullptr) {
    m_poPrefs = new SxkNetPrefsC(proxyname);
    StreamRegistryC::Initialise(250, m_poPrefs);
    m_poGUIStream = new GUIStreamC();
    m_poNetParam = new NetParamC();
    m_poNetParam->UserAgent(userAgent().c_str());
    m_poNetParam->Platform(c_sPlatform);
    addProxyLogin(proxyname);
}

void SxkNetTransFileC::addProxyLogin(const char* proxyname) {
    if (proxyname == nullptr || strncasecmp(proxyname, "http", 4) != 0) return;
    const URLC proxy(proxyname, nullptr);
    if (!proxy.HasUsername() || *proxy.Username() == '\0') return;
    // Answers the proxy's own challenges only: the location's server never
    // sees this login.
    m_poProxyAuth = new SxkLocationAuthC(proxyname, proxy.Username(), proxy.Password(), true);
    m_poNetParam->AddAuthoriser(m_poProxyAuth, ITEM_NON_DELETABLE);
}

SxkNetTransFileC::~SxkNetTransFileC() {
    ConnectClose();
    m_poGUIStream->Destroy();
    m_poGUIStream = nullptr;
    // The registry may run on these preferences for another user that
    // outlives this facade: it then deletes them at its last end.
    const BooleanT handedOver = StreamRegistryC::ReleaseInterface(m_poPrefs);
    StreamRegistryC::Terminate();
    dropAuthorisers();
    if (m_poProxyAuth != nullptr) {
        m_poNetParam->auth_list.Remove(m_poProxyAuth);
        delete m_poProxyAuth;
        m_poProxyAuth = nullptr;
    }
    delete m_poNetParam;
    if (!handedOver) delete m_poPrefs;
}

BooleanT SxkNetTransFileC::AddStatusCallback(NetStatusFuncT callback, U64BitT context) {
    NetStatus_fp = callback;
    NetContext_id = context;
    return true;
}

BooleanT SxkNetTransFileC::tell(NetTransferStatusT status, const void* data) {
    if (NetStatus_fp == nullptr) return true;
    return NetStatus_fp(status, NetContext_id, const_cast<void*>(data), data != nullptr ? 8 : 0);
}

BooleanT SxkNetTransFileC::tellOrStop(NetTransferStatusT status, const void* data) {
    if (tell(status, data)) return true;
    ConnectClose();
    sxk_NetError(c_errSxkCancelled);
    return false;
}

BooleanT SxkNetTransFileC::SetOption(NetOptionT option, const void* value, int length) {
    if (length < 1 || value == nullptr) {
        sxk_NetError(c_errSxkOptionValue);
        return false;
    }
    if (static_cast<int>(option) < 0 || static_cast<int>(option) > NET_OPTION_PRIORITY) {
        sxk_NetError(c_errSxkUnknownOption);
        return false;
    }
    switch (option) {
    case NET_OPTION_CONNECT_TIMEOUT:
    case NET_OPTION_CONNECT_DELAY_TIMEOUT:
    case NET_OPTION_LISTEN_TIMEOUT:
    case NET_OPTION_FTP_SEND_TIMEOUT:
    case NET_OPTION_FTP_RECEIVE_TIMEOUT:
        if (length == 8) m_poPrefs->SetTimeout(u64(value));
        break;
    case NET_OPTION_MAX_TRANSFER_RATE:
        if (length == 8) m_poPrefs->SetMaxRate(u64(value));
        break;
    case NET_OPTION_IGNORE_RM_FAILURES:
        if (length == 1) m_IgnoreRmFailures = *static_cast<const U8BitT*>(value);
        break;
    case NET_OPTION_BANDWIDTH_POOL:
        if (length == 8) m_poPrefs->SetPoolName(StringC(*static_cast<const StringC*>(value)));
        break;
    case NET_OPTION_PRIORITY:
        if (length == 8) m_poPrefs->SetPriority(u64(value));
        break;
    default:  // retries and buffer sizes: accepted, nothing to do
        break;
    }
    return true;
}

void SxkNetTransFileC::dropAuthorisers() {
    for (AuthoriserC** auth : {&m_poKerbAuth, &m_poNTLMAuth, &m_poBasicAuth}) {
        if (*auth == nullptr) continue;
        m_poNetParam->auth_list.Remove(*auth);
        delete *auth;
        *auth = nullptr;
    }
}

BooleanT SxkNetTransFileC::ConnectOpen(const char* address, const char* username,
                                       const char* userpasswd, const char* protocol) {
    if (!tellOrStop(NET_STATUS_CONNECTING_TO_SERVER, nullptr)) return false;
    // A second open replaces the connection rather than losing it.
    ConnectClose();
    dropAuthorisers();
    m_poBasicAuth = new SxkLocationAuthC(address, username, userpasswd);
    m_poNetParam->AddAuthoriser(m_poBasicAuth, ITEM_NON_DELETABLE);

    const char* p = protocol != nullptr ? protocol : "";
    const char* a = address != nullptr ? address : "";
    NetDirC* dir = nullptr;
    if (strcasecmp(p, "file") == 0) {
        m_Protocol = NET_PROTOCOL_LOCAL;
        dir = new LocalDirC(a);
    } else if (strcasecmp(p, "ftp") == 0) {
        m_Protocol = NET_PROTOCOL_FTP;
        dir = new FTPDirC(a, m_poNetParam);
    } else if (strcasecmp(p, "http") == 0 || strcasecmp(p, "https") == 0) {
        m_Protocol = strcasecmp(p, "http") == 0 ? NET_PROTOCOL_HTTP : NET_PROTOCOL_HTTPS;
        dir = new HTTPDirC(a, m_poNetParam);
    } else {
        m_Protocol = NET_PROTOCOL_INVALID;
        sxk_NetError(c_errSxkProtocol);
        return false;
    }
    if (dir->ErrorCode() != 0) {
        // A directory that could not be made is not kept as a connection.
        sxk_NetUnknownError(dir->ErrorCode());
        dir->Destroy();
        sxk_NetError(c_errSxkConnect);
        return false;
    }
    dir->SetWatcher(this);
    m_poDir = dir;
    if (m_poDir->Open() != 0) {
        ConnectClose();
        sxk_NetError(c_errSxkConnect);
        return false;
    }
    return tellOrStop(NET_STATUS_CONNECTED_TO_SERVER, nullptr);
}

BooleanT SxkNetTransFileC::ConnectClose() {
    if (m_poDir == nullptr) return true;
    tell(NET_STATUS_CLOSING_CONNECTION, nullptr);
    NetDirC* dir = m_poDir;
    m_poDir = nullptr;
    dir->Close();
    dir->Destroy();
    tell(NET_STATUS_CLOSED_CONNECTION, nullptr);
    return true;
}

void SxkNetTransFileC::Observe(EventStreamC*, StrNotifyT event, long arg) {
    if (m_poDir == nullptr || event != SN_Write || NetStatus_fp == nullptr) return;
    U64BitT count = static_cast<U64BitT>(arg);
    if (!NetStatus_fp(NET_STATUS_SENT_DATA, NetContext_id, &count, 8)) m_poDir->Cancel();
}

StrNotifyT SxkNetTransFileC::Watching(EventStreamC*) {
    return m_poDir != nullptr ? SN_Write : SN_None;
}
