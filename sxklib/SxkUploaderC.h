// SxkUploaderC: sends files or folders to one upload location given as a
// URL. It does the URL work (the server's base address, the location's
// path, percent-decoding of file and ftp locations) and the error-buffer
// bookkeeping; the transfers go through SxkNetTransFileC.
//
// Every operation answers 0 or the code of the last error recorded in the
// calling thread's error buffer during it (a fall-back code when the
// failure recorded nothing); the uploader records nothing of its own.
// Calling order: construct, Connect once, then any number of transfers.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class SxkNetTransFileC;
class URLC;

class SxkUploaderC {
public:
    // A UNC location (two backslashes) becomes a file URL; the location
    // gets a trailing '/'.
    explicit SxkUploaderC(const StringC& location);
    // Deletes the facade, which closes its connection.
    ~SxkUploaderC();
    SxkUploaderC(const SxkUploaderC&) = delete;
    SxkUploaderC& operator=(const SxkUploaderC&) = delete;

    // At most retries + 1 attempts back to back (a negative count is 0);
    // only the last attempt's errors stay in the buffer. maxRate (bytes per
    // second) and timeout (seconds) are set when not 0. An empty proxy is
    // none.
    ErrorT Connect(const StringC& user, const StringC& password, const StringC& proxy, int retries,
                   U64BitT maxRate, U64BitT timeout);
    // file as the caller names it, relative to the current directory: it
    // goes to the location's path joined with that name, after a free-space
    // check.
    ErrorT UploadFile(const StringC& file);
    // As UploadFile, reading the open file fd (not owned) from its start;
    // file gives the remote name and is never opened.
    ErrorT UploadFile(const StringC& file, int fd);
    // The whole tree into a remote folder of the folder's own name under the
    // location. A failure after some files were sent is still a failure.
    ErrorT UploadFolder(const StringC& folder);
    ErrorT RenameFolder(const StringC& oldFolder, const StringC& newFolder, BooleanT force);

    // The URL's path; for a file or ftp URL with each %XX escape decoded
    // once: the names a local folder or an FTP server takes as they are.
    static StringC UnescapeURL(const URLC& url);
    // "scheme:///host" for file URLs, else "scheme://host:port" (the
    // protocol's standard port when the URL names none).
    static StringC ServerAddress(const URLC& url);

    const StringC& Location() const { return m_Location; }

    StringC m_Location;                  // ends with '/' unless empty
    SxkNetTransFileC* m_poConnection;    // owned; null before Connect
};
