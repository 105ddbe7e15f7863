/*
 * Turns one location URL into the server address, remote paths and names that the transfer facade
 * takes, and turns the facade's outcomes into error codes. The constructor normalises the
 * location, Connect builds the facade and opens it, and the transfer methods then parse the
 * location again on each call and hand the work to that facade. Each operation creates an
 * OperationT first, so that errors already in the thread's buffer are not taken for its own.
 */
#include "sxklib/SxkUploaderC.h"

#include <strings.h>

#include <cctype>
#include <memory>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/ErrEntryI.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/netlib/URLC.h"
#include "common/string/api/Sys8C.h"
#include "sxklib/SxkNetErrors.h"
#include "sxklib/SxkNetTransFileC.h"

namespace {

StringC sys8(const std::string& s) { return StringC(s.c_str(), StringC::CC_SYS8); }

// The calling thread's buffer and its entry count when an operation starts.
struct OperationT {
    OperationT() : buf(getErrBuf(2)), count(buf != nullptr ? buf->count() : 0) {}
    bool gained() const { return buf != nullptr && buf->count() > count; }
    // Needs at least one entry, as it indexes count() - 1; callers ask gained() first.
    ErrorT last() const { return buf->get(buf->count() - 1)->error(); }
    // The newest entry's code when the operation recorded one, else fallback.
    ErrorT failure(ErrorT fallback) const { return gained() ? last() : fallback; }
    // Must stay declared before count, whose initialiser reads it: members are initialised in
    // declaration order.
    ErrBufI* buf;
    size_t count;
};

bool isWeb(const URLC& url) {
    return strcasecmp(url.Protocol(), "http") == 0 || strcasecmp(url.Protocol(), "https") == 0;
}

// A local name as a web server is to get it: every character escaped that a
// URL would read otherwise ('#', '%', '?', ...). Other locations take names
// as they are.
std::string remoteName(const URLC& location, const std::string& name) {
    if (!isWeb(location)) return name;
    // The escaped copy is an array the caller owns, hence the char[] form of unique_ptr.
    std::unique_ptr<char[]> escaped(URLC::URLEscapePath(name.c_str()));
    return escaped.get();
}

bool isFtp(const URLC& url) { return strcasecmp(url.Protocol(), "ftp") == 0; }

// A name resolved against the location (which ends in '/'). An FTP server
// takes the name as it is, below the location's folder as named; for the
// others it is escaped and resolved as a relative URL, so that it keeps
// every character.
StringC resolvedPath(const StringC& name, const StringC& location) {
    const std::string text = Sys8C(location).value();
    const std::string plain = Sys8C(name).value();
    const URLC base(text.c_str(), nullptr);
    if (isFtp(base)) {
        // A leading '/' makes the name absolute, so the location's folder is left out.
        if (!plain.empty() && plain[0] == '/') return sys8(plain);
        return SxkUploaderC::UnescapeURL(base) + sys8(plain);
    }
    if (!isWeb(base) && strcasecmp(base.Protocol(), "file") != 0) {
        return sys8(!plain.empty() && plain[0] == '/' ? plain : std::string(base.File()) + plain);
    }
    // Escaping comes before parsing, or a '#' or '?' in the name would end the path. For a file
    // location "50%#1" becomes "50%25%231", and UnescapeURL turns it back into "50%#1"; for a web
    // location it stays escaped.
    std::unique_ptr<char[]> escaped(URLC::URLEscapePath(plain.c_str()));
    const URLC url(escaped.get(), text.c_str());
    return SxkUploaderC::UnescapeURL(url);
}

}  // namespace

SxkUploaderC::SxkUploaderC(const StringC& location) : m_Location(location), m_poConnection(nullptr) {
    const std::string text = Sys8C(m_Location).value();
    // The literal is two backslashes; searching backwards from position 0 tests the prefix only.
    if (text.rfind("\\\\", 0) == 0) {
        URLC url;
        url.FromNative(text.c_str());
        std::unique_ptr<char[]> full(url.FullURL(true));
        m_Location = StringC(full.get(), StringC::CC_SYS8);
    }
    if (!m_Location.isEmpty() && m_Location[m_Location.length() - 1] != '/') {
        m_Location += static_cast<UCS4T>('/');
    }
}

SxkUploaderC::~SxkUploaderC() { delete m_poConnection; }

StringC SxkUploaderC::UnescapeURL(const URLC& url) {
    std::string path = url.File();
    if (strcasecmp(url.Protocol(), "file") == 0 || isFtp(url)) {
        // The bound leaves an escape cut short at the end, such as "%4", as it is, and one with
        // non-hex digits is skipped. "%2541" becomes "%41": the decoded '%' stays, and the scan
        // goes on at the '4'.
        for (size_t i = 0; i + 2 < path.size(); ++i) {
            if (path[i] != '%') continue;
            const int high = CmnHexValue(path[i + 1]);
            const int low = CmnHexValue(path[i + 2]);
            if (high < 0 || low < 0) continue;
            // The decoded character is not looked at again.
            path.replace(i, 3, 1, static_cast<char>(high * 16 + low));
        }
    }
    return sys8(path);
}

StringC SxkUploaderC::ServerAddress(const URLC& url) {
    std::string address = url.Protocol();
    if (strcasecmp(url.Protocol(), "file") == 0) {
        address += ":///";
        address += url.Host();
    } else {
        // Port 0 counts as not named, so an http URL without a port gets ":80".
        const PortT port = url.Port() != 0 ? url.Port() : url.StandardPort();
        address += "://";
        address += url.Host();
        address += ":" + std::to_string(port);
    }
    return sys8(address);
}

ErrorT SxkUploaderC::Connect(const StringC& user, const StringC& password, const StringC& proxy,
                             int retries, U64BitT maxRate, U64BitT timeout) {
    // With a negative count the loop below would make no attempt at all; 2 gives attempts 0, 1 and
    // 2.
    if (retries < 0) retries = 0;
    const OperationT op;
    if (op.buf == nullptr) return c_errBadData;
    // Each attempt rolls back to this point, so that gained() afterwards speaks of the last
    // attempt alone.
    const ErrSequenceT checkpoint = op.buf->checkpoint();
    delete m_poConnection;
    const Sys8C proxyText(proxy);
    m_poConnection = new SxkNetTransFileC(NET_ACCESS_DEFAULT,
                                          proxy.isEmpty() ? nullptr : proxyText.value(), nullptr);
    // The constructor has no result to test, so its failure shows only as a new buffer entry.
    if (op.gained()) return op.last();
    // Zero leaves the option unset, so the facade keeps its own setting; 8 is the size in bytes of
    // the value pointed to.
    if (maxRate != 0) m_poConnection->SetOption(NET_OPTION_MAX_TRANSFER_RATE, &maxRate, 8);
    if (timeout != 0) m_poConnection->SetOption(NET_OPTION_CONNECT_TIMEOUT, &timeout, 8);

    const URLC url(Sys8C(m_Location).value(), nullptr);
    const Sys8C address(ServerAddress(url));
    const Sys8C userText(user);
    const Sys8C passwordText(password);
    BooleanT connected = false;
    for (int attempt = 0; attempt <= retries && !connected; ++attempt) {
        // Only the last attempt's failures are kept.
        op.buf->rollback(checkpoint);
        connected = m_poConnection->ConnectOpen(address.value(), userText.value(),
                                                passwordText.value(), url.Protocol());
    }
    if (connected) return 0;
    return op.failure(c_errSxkConnect);
}

// A negative descriptor means that no open file is given, so the facade gets the file by name.
ErrorT SxkUploaderC::UploadFile(const StringC& file) { return UploadFile(file, -1); }

ErrorT SxkUploaderC::UploadFile(const StringC& file, int fd) {
    const OperationT op;
    if (op.buf == nullptr) return c_errBadData;
    if (m_poConnection == nullptr) return sxk_NetError(c_errSxkConnect);
    const URLC url(Sys8C(m_Location).value(), nullptr);
    const Sys8C folder(UnescapeURL(url));
    const Sys8C name(file);
    // For a web location the folder from UnescapeURL is still escaped, so the name is escaped too
    // and both parts have the same form.
    const std::string remote = remoteName(url, name.value());
    // The test is for below zero because 0 is a valid descriptor.
    const BooleanT sent =
        fd < 0 ? m_poConnection->SendFile(folder.value(), name.value(), remote.c_str(), true)
               : m_poConnection->SendOpenFile(folder.value(), fd, name.value(), remote.c_str(), true);
    if (sent) return 0;
    return op.failure(c_errSxkTransfer);
}

ErrorT SxkUploaderC::UploadFolder(const StringC& folder) {
    const OperationT op;
    if (op.buf == nullptr) return c_errBadData;
    if (m_poConnection == nullptr) return sxk_NetError(c_errSxkConnect);
    const StringC base = FileNameC(folder).getBase(StringC());
    const Sys8C remote(resolvedPath(base, m_Location));
    const Sys8C local(folder);
    // The result is a count, not a Boolean. If nothing was recorded, a count of 0 or less still
    // ends as c_errSxkTransfer.
    const long sent = m_poConnection->SendDir(remote.value(), local.value(), true);
    // Files sent before a failure do not make the upload a success.
    if (op.gained()) return op.last();
    return sent > 0 ? 0 : c_errSxkTransfer;
}

ErrorT SxkUploaderC::RenameFolder(const StringC& oldFolder, const StringC& newFolder,
                                  BooleanT force) {
    const OperationT op;
    if (op.buf == nullptr) return c_errBadData;
    if (m_poConnection == nullptr) return sxk_NetError(c_errSxkConnect);
    // Both names go through the same resolution against the location, so a relative old and new
    // name end up under the same folder.
    const StringC from = resolvedPath(oldFolder, m_Location);
    const StringC to = resolvedPath(newFolder, m_Location);
    // Success is 0 here, unlike the send calls, which answer true.
    if (m_poConnection->RenameDir(from, to, force) == 0) return 0;
    return op.failure(c_errSxkRename);
}
