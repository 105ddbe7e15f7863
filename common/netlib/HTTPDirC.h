// HTTPDirC: the transfer directory of http and https locations (WebDAV).
// Every operation is one request run to its end inside the poll loop: copy
// is PUT, retrieval GET, MKCOL makes a directory (and the missing ones
// above it, which a 409 reveals), DELETE removes, MOVE renames, PROPFIND
// lists (depth 1) and tests for a collection (depth 0).
// Redirections, challenges and the retry after a dropped kept connection
// happen below, in the URL stream; the directory sees the final status.
//
// Names are parsed against the location's URL, so relative names fall
// under its directory and absolute paths replace its path; they go into the
// request as given (a caller escapes blanks and the like).
//
// Nothing is half-written: a retrieval goes to a temporary file beside the
// destination, renamed over it once the response was whole and a success.
// A MOVE's response body goes to a private (0600) temporary file that is
// removed afterwards; a listing's is read as it arrives. Either may be 16 MB
// at most: a longer one fails the request with 0xE0500457. One response of
// a listing may be 1 MB at most: a longer one fails it with 0xE0500458.
#pragma once

#include <string>

#include "common/netlib/NetDirC.h"

class DavListingC;
class URLC;
class URLProxyC;

enum CommandT {
    CmdNone = 0,
    CmdGet = 1,
    CmdPut = 2,
    CmdOptions = 3,
    CmdMkcol = 4,
    CmdDelete = 5,
    CmdFind = 6,
    CmdMove = 7
};

constexpr ErrorT c_errDavNotCollection = 0xE05003FF;  // PROPFIND answered without 207
constexpr ErrorT c_errDavMoveDir = 0xE050038A;
constexpr ErrorT c_errDavMoveFile = 0xE050038B;
constexpr ErrorT c_errDavMoveBody = 0xE050038C;
constexpr ErrorT c_errDavListingTooLarge = c_errListingTooLarge;  // a PROPFIND answer over the cap
constexpr ErrorT c_errDavEntryTooLarge = 0xE0500458;  // one response of it over 1 MB

class HTTPDirC : public NetDirC {
public:
    // The PROPFIND request body (99 bytes) and its content type.
    static const char dav_request[];
    static const char dav_request_type[];

    // A URL without a host records 0xE0500005 on the object.
    HTTPDirC(const char* url, NetParamC* param);
    ~HTTPDirC() override;

    ErrorT Open() override { return 0; }
    void Close() override { CloseData(true); }
    ErrorT ListDir(const char* dir, FileListSinkI* sink) override;
    ErrorT MakeDir(const char* dir) override;
    ErrorT RemoveDir(const char* dir, BooleanT force) override;
    // 0 when a PROPFIND of depth 0 is answered 207; leaves the error buffer
    // as it was.
    ErrorT IsDir(const char* dir) override;
    // A PUT of the file; a 5yz answer to it but 502, 503 and 504 refuses
    // the file for good: 0xE050045A, with the server's status line.
    ErrorT CopyFile(const char* local, const char* remote) override;
    ErrorT RetrieveFile(const char* remote, const char* local) override;
    // A GET of the location's own URL into local, carried on by later
    // polls; CompleteRetrieveFile waits for its end and judges it.
    ErrorT InitiateRetrieveFile(const char* local) override;
    ErrorT CompleteRetrieveFile() override;
    ErrorT RemoveFile(const char* file, BooleanT force) override;
    void Cancel() override { CloseData(true); }
    ErrorT RenameDir(const char* from, const char* to, BooleanT overwrite) override;
    ErrorT RenameFile(const char* from, const char* to, BooleanT overwrite) override;
    void Observe(EventStreamC* source, StrNotifyT event, long value) override;
    StrNotifyT Watching(EventStreamC* source) override;
    // Only a true argument ends the transfer stream: the false call made
    // when the local file is exhausted comes before the response.
    void CloseData(BooleanT close) override;

    // Runs the current request to its end and judges it: 0, or the failure
    // recorded in the error buffer.
    virtual ErrorT GetResponse();
    virtual ErrorT Rename(const char* from, const char* to, BooleanT overwrite);
    // Passes the members of a multistatus answer in file to sink (read in
    // pieces, DavListingC); 0, 0xE0500453 when the file cannot be read, or
    // 0xE0500458 for a response over 1 MB.
    virtual ErrorT ParseListing(const char* file, FileListSinkI* sink);
    // The same over the answer's text (joined lines).
    static void ParseListingText(const std::string& text, FileListSinkI* sink);

    CommandT m_LastCommand;
    ErrorT m_LastError;
    int m_Status;

private:
    // Starts the request of command on the target of name; false when the
    // transfer stream could not be opened (its error is in m_LastError).
    BooleanT StartRequest(CommandT command, const char* name);
    ErrorT RunMethod(CommandT command, const char* name);
    ErrorT Judge();
    // The status the request was answered with (final, or refused), or 0.
    int AnsweredStatus() const;
    void Rewind();
    ErrorT FinishRetrieve(ErrorT outcome);
    // A private temporary file for a response body, opened "wb"; false
    // with the failure recorded.
    BooleanT OpenBodyFile(std::string& path);
    void DropBodyFile(std::string& path);
    // The target URL of name.
    URLC* Target(const char* name) const;

    sxoff_t m_findSent;       // bytes of the PROPFIND body written in this attempt
    BooleanT m_bFind;         // the request under way is a PROPFIND
    BooleanT m_bDownload;     // the local file receives the body (rewound on a new attempt)
    BooleanT m_bProbe;        // a folder test: the answer's start goes to m_sProbe
    std::string m_sProbe;
    DavListingC* m_pListing;  // the listing under way (ListDir's own), or null
    std::string m_sPartial;   // the temporary file of a retrieval
    std::string m_sRetrieved; // its destination
    std::string m_sTarget;    // the request's URL without user name and password
    std::string m_sAnswered;  // the URL that gave the last answer (after redirections), or ""
    std::string m_sStatusLine;  // the last status line the server sent for it
    std::string m_sTimeoutWords;  // the words of its connection's time-out, if any
    std::string m_sRefusalWords;  // the words of the check that refused its answer, if any
    std::string m_sTimedOutText;  // what was recorded for the request that timed out
    ErrorT m_timedOut = 0;    // a request here timed out: later ones fail at once with it
};
