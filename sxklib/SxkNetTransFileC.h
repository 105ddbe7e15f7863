// SxkNetTransFileC: the one object through which the kit uploader talks to
// an upload location. It picks the transfer directory by protocol, gives it
// the location's Basic credentials, hands the network library its
// preferences (SxkNetPrefsC) and offers send, retrieve, list, remove,
// rename and make-folder operations over the connected directory.
//
// Every failure the facade detects is recorded in the calling thread's
// error buffer (set 0x069, SxkNetErrors.h) beneath what the directory
// recorded, and answered by the result. A status callback hears of every
// step and may stop the transfer; a stopped step closes the connection.
// Work runs on the calling thread: the directory operations run the stream
// registry's poll loop until they are done.
#pragma once

#include <string>
#include <vector>

#include "common/file/FileNameArrayC.h"
#include "common/netlib/StreamWatcherC.h"
#include "common/string/api/StringC.h"
#include "sxklib/SxkNetTransTypes.h"

class AuthoriserC;
class EventStreamC;
class FileListSinkI;
class NetDirC;
class NetParamC;
class SxkNetPrefsC;

// Slot order (that of StreamWatcherC): destructor, Observe, Watching.
class SxkNetTransFileC : public StreamWatcherC {
public:
    // The access kind and the bypass list are accepted and not used; the
    // proxy (may be null) goes to the network preferences. Starts the
    // stream registry (one start per facade).
    SxkNetTransFileC(NetAccessT access, const char* proxyname, const char* bypass);
    // Closes the connection and ends this facade's use of the registry.
    ~SxkNetTransFileC() override;
    SxkNetTransFileC(const SxkNetTransFileC&) = delete;
    SxkNetTransFileC& operator=(const SxkNetTransFileC&) = delete;

    // Always true; a null callback removes it.
    BooleanT AddStatusCallback(NetStatusFuncT callback, U64BitT context);
    // True when applied, also for a length the option does not take (then
    // nothing changes); false for no value or an unknown option.
    BooleanT SetOption(NetOptionT option, const void* value, int length);

    // address "scheme://host[:port]" (a file location "file:///"); protocol
    // "file", "ftp", "http" or "https" in any case. A connection already
    // open is closed first.
    BooleanT ConnectOpen(const char* address, const char* username, const char* userpasswd,
                         const char* protocol);
    // Always true.
    BooleanT ConnectClose();

    // remotefile null: the local name as given. The remote folder is made
    // as needed; with checkspace a file larger than a known free space is
    // refused.
    BooleanT SendFile(const char* remotedir, const char* localfile, const char* remotefile,
                      BooleanT checkspace);
    // As SendFile, from the open file fd (not owned), read from its start;
    // localfile only names it in messages and is never opened.
    BooleanT SendOpenFile(const char* remotedir, int fd, const char* localfile, const char* remotefile,
                          BooleanT checkspace);
    // Sends basedir/remotefile as remotedir/remotefile.
    BooleanT FormatAndSendFile(const char* remotedir, const char* basedir, const char* remotefile,
                               BooleanT checkspace);
    // The number of files sent; the first failure stops.
    long SendFileArray(FileNameArrayC* list, const char* remotedir, const char* localdir);
    long SendDir(const char* remotedir, const char* localdir, BooleanT recurse);
    ErrorT RetrieveFile(const char* remotefile, const char* localfile);

    ErrorT Remove(const StringC& remotefile, BooleanT isDir, BooleanT force);
    ErrorT FormatAndRemove(const StringC& remotedir, const StringC& remotefile, BooleanT isDir,
                           BooleanT force);
    ErrorT RemoveFileArray(FileNameArrayC* list, const StringC& remotedir, BooleanT force);
    // Deepest folders first, then remotedir itself.
    ErrorT RemoveDirArray(FileNameArrayC* list, const StringC& remotedir, BooleanT force);
    // Removes what a listing of remotedir (localdir empty) or of localdir
    // names below remotedir. A failure after which the remote folder is not
    // found any more counts as done.
    ErrorT RemoveDir(const StringC& remotedir, const StringC& localdir, BooleanT recurse,
                     BooleanT force);
    // Names relative to the folder listed; sink takes them over.
    ErrorT ListDir(const StringC& remotedir, const StringC& localdir, FileListSinkI* sink,
                   BooleanT recurse);
    // False while not connected.
    BooleanT ExistDir(const StringC& remotedir);
    BooleanT MakeDirIfNot(const char* remotedir);
    // The directory's own result (nothing recorded); 0xE0690098 (recorded)
    // while not connected.
    ErrorT RenameDir(const StringC& oldname, const StringC& newname, BooleanT force);

    // The directory's byte counts go to the callback (NET_STATUS_SENT_DATA).
    void Observe(EventStreamC* stream, StrNotifyT event, long arg) override;
    StrNotifyT Watching(EventStreamC* stream) override;

    BooleanT Connected() const { return m_poDir != nullptr; }

    NetDirC* m_poDir;              // owned; null while not connected
    EventStreamC* m_poGUIStream;   // owned GUIStreamC
    SxkNetPrefsC* m_poPrefs;       // owned
    NetStatusFuncT NetStatus_fp;   // null: none
    U64BitT NetContext_id;
    BooleanT m_IgnoreRmFailures;   // keep removing after a failed removal
    NetProtocolT m_Protocol;
    NetParamC* m_poNetParam;       // owned
    AuthoriserC* m_poBasicAuth;    // owned
    AuthoriserC* m_poNTLMAuth;     // owned; never set here
    AuthoriserC* m_poKerbAuth;     // owned; never set here
    AuthoriserC* m_poProxyAuth;    // owned; the proxy URL's login, for the proxy only

private:
    // A login in an http proxy's URL answers that proxy's challenges.
    void addProxyLogin(const char* proxyname);
    // The callback's answer, true without one.
    BooleanT tell(NetTransferStatusT status, const void* data);
    // tell; a false answer closes the connection and records the cancel.
    BooleanT tellOrStop(NetTransferStatusT status, const void* data);
    void dropAuthorisers();
    // What SendDir and SendFileArray share: the space check over the files
    // base/name, then each sent as remotedir/name until the first failure.
    long sendAll(const char* remotedir, const std::string& base,
                 const std::vector<std::string>& names);
    // SendFile from fd when it is not -1, else from localfile by name.
    BooleanT sendFrom(const char* remotedir, int fd, const char* localfile, const char* remotefile,
                      BooleanT checkspace);
    // Whether a failed DirExists answer means the folder is not there.
    BooleanT notFound(const StringC& remotedir);
};
