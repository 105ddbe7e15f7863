// URLC: the URL value type of the network library. Splits a URL text
// (absolute, or relative to a base URL) into its parts, formats it back,
// converts between file URLs and local paths and escapes percent sequences.
#pragma once

#include <cstddef>
#include <string>

#include "common/netlib/NetTypes.h"

class InetAddressC;

// All texts are owned new[] copies; null means absent. Parsing validates
// nothing beyond what it needs; host names in brackets (IPv6) are not
// recognised. Not assignable.
class URLC {
public:
    URLC();
    // FromString(aurl, context).
    URLC(const char* aurl, const char* context);
    URLC(const URLC& other);
    URLC& operator=(const URLC&) = delete;
    ~URLC();

    // Resolves aurl against context and parses it; a null or empty text, or
    // one that resolves to nothing, leaves the object unchanged. A port
    // outside 0..65535 is refused: port 0 and ErrorMsg() "Invalid port".
    void FromString(const char* aurl, const char* context);

    // The member, or the empty text.
    const char* Protocol() const { return orEmpty(protocol); }
    const char* Host() const { return orEmpty(host); }
    const char* File() const { return orEmpty(file); }
    // User name and password as they were meant: percent escapes decoded.
    const char* Username() const { return orEmpty(username); }
    const char* Password() const { return orEmpty(password); }
    const char* Reference() const { return orEmpty(ref); }
    const char* ErrorMsg() const { return orEmpty(error); }
    PortT Port() const { return port; }
    // An empty user name counts as set.
    BooleanT HasUsername() const { return username != nullptr; }
    BooleanT HasPassword() const { return password != nullptr; }

    // A new[] text (the caller deletes it), or null without scheme, host or
    // path. The password is shown only when l_showPasswd is true and is
    // meant for the user's own display, never for logs or traces; the port
    // only when the host is set and the port is not the scheme's standard one.
    char* FullURL(BooleanT l_showPasswd) const;
    // FullURL without user name and password: the URL as another party
    // (an HTTP proxy, a WebDAV Destination) is to see it.
    char* WireURL() const;
    // The scheme's standard port; 0 for an unknown scheme or none.
    PortT StandardPort() const;
    // file, http, ftp or https.
    BooleanT ProtocolSupported() const;
    // A file URL whose path begins with "//".
    BooleanT IsUNC() const;
    // The host's address (from the cache or looked up now, without reverse
    // look-up), made on the first call and owned; dropped when the host
    // changes.
    InetAddressC* HostAddr();

    // A new[] local path: percent escapes decoded (%00 kept as it is), then
    // "." and ".." segments removed so that an escaped ".." cannot climb.
    char* ToNative() const;
    // Makes this a file URL of the local path (escaped; no '/' added).
    // User name, password and fragment stay as they were.
    void FromNative(const char* path);
    // Turns native separators into '/'; nothing to do where they are '/'.
    void ConvertFileFromNative();

    // A new[] copy with every byte but letters, digits and "-./:\_" as %XX.
    static char* URLEscape(const char* p_InPath);
    // A new[] copy of a file path as a relative URL: every byte but the
    // unreserved characters (letters, digits, "-._~") and '/' as %XX.
    static char* URLEscapePath(const char* p_InPath);
    // The text with every %XX decoded, an escaped NUL included; a '%'
    // without two hexadecimal digits stays as it is. The one decoder of
    // escapes: a caller that takes a C string uses URLUnEscape.
    static std::string Unescaped(const char* p_Text);
    // A new[] copy of Unescaped(p_InPath) with each decoded NUL kept as
    // "%00" (a C string cannot hold one).
    static char* URLUnEscape(const char* p_InPath);
    // A file URL, or one whose scheme has a standard port and whose host is set.
    static BooleanT IsValidURL(const char* p_InURL);

    char* protocol;
    char* username;
    char* password;
    char* host;
    PortT port;
    char* file;
    char* ref;
    const char* error;  // not owned
    InetAddressC* host_addr;

private:
    static const char* orEmpty(const char* s) { return s != nullptr ? s : ""; }
    void clearParts();
    void dropHostAddr();
    const char* parseAuthority(const char* p);
    char* Compose(bool p_User, bool l_showPasswd) const;
    // A user name or password of the authority, percent escapes decoded; an
    // escape of a control byte stays as it is written and a control byte
    // written as such becomes its escape, so that none reaches a login.
    static char* DecodeUserInfo(const char* p_Text, size_t p_Len);
    // The text escaped back for the authority: every byte but the
    // unreserved characters and "!$&'()*+,;=" as %XX.
    static std::string EscapeUserInfo(const char* p_Text);
};
