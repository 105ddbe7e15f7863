#include "common/netlib/NetMessages.h"

#include <cstdio>

namespace {

#define NET_MESSAGES(M)                                                                            \
    M(0xE0500002, "Unknown network service")                                                     \
    M(0xE0500003, "The SOCKS server could not resolve the host name")                            \
    M(0xE0500004, "The server's answer does not follow the protocol")                            \
    M(0xE0500005, "The host name could not be resolved")                                         \
    M(0xE0500006, "The network layer does not support this operation")                           \
    M(0xE0500007, "Data was written to a stream that takes none")                                \
    M(0xE0500008, "Data was read from an upload stream")                                         \
    M(0xE050000A, "The connection closed before the exchange was complete")                      \
    M(0xE0500012, "The server closed the connection before its answer was complete")             \
    M(0xE0500013, "The server sent nothing within the time-out")                                 \
    M(0xE0500014, "The host name look-up took longer than the time-out")                         \
    M(0xE0500015, "The transfer was cancelled")                                                  \
    M(0xE0500016, "The server asks for a login this agent cannot give")                          \
    M(0xE0500017, "A proxy login was asked for, but no proxy is configured")                     \
    M(0xE050001A, "The operation is not supported")                                              \
    M(0xE050001B, "The transfer was stopped by the rate limit")                                  \
    M(0xE050001C, "The FTP server's greeting refused the connection")                            \
    M(0xE050001D, "An FTP command was due while the connection was not ready")                   \
    M(0xE050001E, "The FTP server sent a reply line without a code")                             \
    M(0xE050001F, "The server refused the credentials")                                          \
    M(0xE0500020, "The FTP server sent an unexpected reply")                                     \
    M(0xE0500021, "The connection ended during the TLS handshake")                               \
    M(0xE0500022, "FTP move dir not implemented")                                                \
    M(0xE0500023, "FTP move file not implemented")                                               \
    M(0xE0500024, "The server ended the TLS connection while data was sent to it")              \
    M(0xE0500025, "A ping answer came from another address")                                     \
    M(0xE0500026, "A ping answer came twice")                                                    \
    M(0xE0500027, "The random number generator is not seeded")                                   \
    M(0xE0500028, "The content is larger than the download limit")                               \
    M(0xE0500029, "The host is an IPv6 address or has only IPv6 addresses: IPv6 is not supported, use an IPv4 address or name") \
    M(0xE0500030, "A request target holds a control character")                                 \
    M(0xE0500031, "The location's login was withheld after a redirection to another server")     \
    M(0xE050038A, "Failed to move dir")                                                          \
    M(0xE050038B, "Failed to move file")                                                         \
    M(0xE050038C, "The server refused the move")                                                 \
    M(0xE05003E9, "A system call failed without giving a reason")                                \
    M(0xE05003EA, "A local file operation failed without giving a reason")                       \
    M(0xE05003EC, "The FTP server refused the listing, download or upload")                      \
    M(0xE05003F8, "There are no credentials to log in with")                                     \
    M(0xE05003FF, "The remote folder is not a WebDAV collection")                                \
    M(0xE0500400, "Connection failed")                                                           \
    M(0xE0500403, "FTP operation failed")                                                        \
    M(0xE0500404, "The FTP server returned an unsuccessful reply")                               \
    M(0xE050044C, "Failed to change to the remote directory")                                    \
    M(0xE050044D, "Failed to create the remote directory")                                       \
    M(0xE050044E, "Failed to remove the remote directory")                                       \
    M(0xE050044F, "Failed to list the remote directory")                                         \
    M(0xE0500450, "Failed to remove the remote file")                                            \
    M(0xE0500451, "The transfer ended before the size the server announced")                     \
    M(0xE0500452, "Failed to write the remote file")                                             \
    M(0xE0500453, "Failed to read the local file")                                               \
    M(0xE0500454, "Failed to write the local file")                                              \
    M(0xE0500455, "Failed to move the file")                                                     \
    M(0xE0500456, "Failed to move the directory")                                                \
    M(0xE0500457, "The server's folder listing is larger than 16 MB")                           \
    M(0xE0500458, "An entry of the server's folder listing is larger than 1 MB")               \
    M(0xE0500459, "The FTP server ended the upload before the whole file was sent")              \
    M(0xE0500578, "The server sent no certificate")                                              \
    M(0xE050057A, "The server's certificate does not name the host")                             \
    M(0xE050274C, "The connection attempt timed out")                                            \
    M(0xE050274D, "The proxy refused the connection")

#define NET_ROW(code, text) {code, MESSAGE_RECORD("e", text)},
constexpr MessageT c_rows[] = {NET_MESSAGES(NET_ROW)};

// Text that a record shows as it stands: a '%' doubled.
std::string literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

}  // namespace

const MessageTableC c_netMessages(c_rows);

const char* NetRecord(ErrorT code) { return c_netMessages.Record(code); }

std::string NetDetailRecord(ErrorT code, const std::string& detail) {
    const ErrorT low = code & 0xFFFF;
    std::string record;
    char text[64];
    if (const char* r = NetRecord(code)) {
        record = r;
    } else if ((code & 0xFFFF0000u) == 0xE0500000u && low >= 100 && low <= 599) {
        std::snprintf(text, sizeof text, MESSAGE_RECORD("e", "HTTP error %d"), static_cast<int>(low));
        record = text;
    } else {
        std::snprintf(text, sizeof text, MESSAGE_RECORD("e", "Error 0x%08lX"), static_cast<unsigned long>(code));
        record = text;
    }
    return record + ": " + literal(detail);
}

std::string NetTextRecord(const std::string& text) { return MESSAGE_RECORD("e", "") + literal(text); }

std::string NetPrintable(const std::string& line) {
    std::string out = line.substr(0, 200);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}
