// One connection attempt and the transfer of the matching files, tried once
// per credential pair.
#include <fcntl.h>
#include <strings.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/random/RandomC.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/CopySendMark.h"
#include "common/file/FileListerI.h"
#include "common/file/FileListingC.h"
#include "common/file/FileWildcardListerC.h"
#include "common/ipc/ThreadC.h"
#include "common/netlib/ClientSocketC.h"
#include "common/netlib/NetDirC.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/UrlPasswordMask.h"
#include "envlib/env_Conversions.h"
#include "lkilib/lki_NetPrefsC.h"
#include "uploader/upllib/UplMessages.h"
#include "uploader/upllib/UplNetwork.h"
#include "uploader/upllib/UplRefusedCopy.h"
#include "uploader/upllib/UplUploaderC.h"
#include "uploader/upllib/UplWaitingFileC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// The text with the password of every URL in it masked, for a log line.
std::string shown(const StringC& p_Text) {
    std::string text(Sys8C(p_Text).value());
    maskUrlPasswords(text);
    return text;
}

// A proxy value that is no http:// proxy is read as the transfers' list of
// "direct" and "socks:server:port" entries; one they cannot use leaves
// the upload going direct, which the log says.
void warnUnusableProxy(const StringC& p_Proxy) {
    const std::string text(Sys8C(p_Proxy).value());
    if (text.empty() || strncasecmp(text.c_str(), "http", 4) == 0) return;
    const ProxyListUseT use = ClientSocketC::ProxyListUse(text.c_str());
    if (use == ProxyListNoProxy) {
        uplmsg::Log('G', uplmsg::c_msgProxyGoesDirect, uplmsg::c_txtProxyGoesDirect, shown(p_Proxy).c_str());
    } else if (use == ProxyListNoEntry) {
        uplmsg::Log('G', uplmsg::c_msgProxyIgnored, uplmsg::c_txtProxyIgnored, shown(p_Proxy).c_str());
    }
}

// The start delay's generator: one per process, seeded on first use.
RandomC& startDelayRandom() {
    static RandomC s_random((static_cast<uint32_t>(getpid()) << 16) +
                            static_cast<uint32_t>(time(nullptr)));
    return s_random;
}

void waitStartDelay(EnvPreferencesC& p_Prefs) {
    if (p_Prefs.IsEmpty(UplUploaderC::c_MaxUploadDelay)) return;
    const long most = p_Prefs.GetValue(UplUploaderC::c_MaxUploadDelay, 1).asLong();
    if (most <= 0) return;
    const int seconds = startDelayRandom().GetRandom(0, most > INT32_MAX ? INT32_MAX : static_cast<int>(most));
    uplmsg::Log('G', uplmsg::c_msgRandomDelay, uplmsg::c_txtRandomDelay, seconds);
    ThreadC::yield(MillisecondsC(static_cast<unsigned long>(seconds) * 1000ul));
}

// The name with every '~' made 'x', or the name itself.
std::string withoutTilde(const std::string& p_Name) {
    std::string out = p_Name;
    for (char& c : out) {
        if (c == '~') c = 'x';
    }
    return out;
}

void logRefusal(const UplWaitingFileC& p_File) {
    uplmsg::Log('G', uplmsg::c_msgWaitingFileRefused, uplmsg::c_txtWaitingFileRefused, p_File.Name().c_str(),
                p_File.Refusal().c_str());
}

// The mark beside a copy a server refused (UplRefusedCopy.h), which a
// pattern that takes every name of the folder must not send in its place.
bool isRefusalMark(int p_Folder, const std::string& p_Name) {
    const std::string mark = UplRefusalMarkName("");
    if (p_Name.size() <= mark.size() || p_Name.compare(p_Name.size() - mark.size(), mark.size(), mark) != 0) {
        return false;
    }
    struct stat st;
    return ::fstatat(p_Folder, p_Name.substr(0, p_Name.size() - mark.size()).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A name of the listing that may be sent, with its modification time; or
// a refused copy of this agent's, which no later copy may go out before
// unless a full inventory after it supersedes it.
struct SendableT {
    std::string m_name;
    struct timespec m_time;
    std::string m_refusal;  // empty unless this is a refused copy of ours
    dev_t m_dev;
    ino_t m_ino;
};

// The folder's files that may be sent, oldest first: by modification
// time, then by name. An earlier run's copy (a full inventory, say) reaches
// the server before the copies made after it (the deltas against it). Each
// is judged as it is opened, then closed again (a long queue of waiting
// copies holds no descriptors); a refused one is named in the log and stays.
// A refused copy of this agent's own is kept in the list, in its place.
std::vector<SendableT> sendableOldestFirst(int p_Folder, const FileListingC& p_Listing) {
    std::vector<SendableT> files;
    for (size_t i = 0; i < p_Listing.size(); ++i) {
        const std::string name = Sys8C(p_Listing[i]->getPath()).value();
        if (isRefusalMark(p_Folder, name)) continue;
        const UplWaitingFileC file(p_Folder, name);
        const struct stat& info = file.Info();
        if (file.OwnCopyRefused()) {
            files.push_back({file.Name(), info.st_mtim, file.Refusal(), info.st_dev, info.st_ino});
        } else if (!file.Refusal().empty()) {
            logRefusal(file);
        }
        if (file.Descriptor() >= 0) {
            files.push_back({file.Name(), info.st_mtim, std::string(), info.st_dev, info.st_ino});
        }
    }
    std::sort(files.begin(), files.end(), [](const SendableT& a, const SendableT& b) {
        if (a.m_time.tv_sec != b.m_time.tv_sec) return a.m_time.tv_sec < b.m_time.tv_sec;
        if (a.m_time.tv_nsec != b.m_time.tv_nsec) return a.m_time.tv_nsec < b.m_time.tv_nsec;
        return a.m_name < b.m_name;
    });
    return files;
}

// How many of p_Files come before the full inventory that SourceSupersedes
// names (the same file, judged by device and inode), which supersedes them;
// 0 when it is not there or none is named.
size_t supersededCount(const std::vector<SendableT>& p_Files, EnvPreferencesC& p_Prefs) {
    const StringC named = p_Prefs.GetValue(ascii("SourceSupersedes"), 0);
    struct stat info;
    if (named.isEmpty() || ::stat(Sys8C(named).value(), &info) != 0) return 0;
    for (size_t i = 0; i < p_Files.size(); ++i) {
        if (p_Files[i].m_refusal.empty() && p_Files[i].m_dev == info.st_dev &&
            p_Files[i].m_ino == info.st_ino) {
            return i;
        }
    }
    return 0;
}

// The one rule of the turn of a copy of ours that cannot be sent (it has a
// second name, say): before the full inventory that supersedes it, it stays
// where it is, named, and the upload goes on (0); otherwise it ends the
// upload: the copies after it stay too (a delta must not reach the server
// before what it was made against), and the run fails, so that the next one
// sends a full inventory.
ErrorT refusedCopyTurn(const std::string& p_Name, const std::string& p_Refusal, bool p_Superseded) {
    if (p_Superseded) {
        uplmsg::Log('G', uplmsg::c_msgSupersededCopyRefused, uplmsg::c_txtSupersededCopyRefused,
                    p_Name.c_str(), p_Refusal.c_str());
        return 0;
    }
    uplmsg::Log('G', uplmsg::c_msgOwnCopyRefused, uplmsg::c_txtOwnCopyRefused, p_Name.c_str(),
                p_Refusal.c_str());
    UplUploaderC::NoteFailureCause("file '" + p_Name + "' is a copy of this agent's that cannot be sent: " +
                                   p_Refusal);
    return c_errUplOwnCopyRefused;
}

// The current folder (the source folder), for the files' opening.
class CurrentFolderT {
public:
    CurrentFolderT() : m_fd(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~CurrentFolderT() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CurrentFolderT(const CurrentFolderT&) = delete;
    CurrentFolderT& operator=(const CurrentFolderT&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

ErrorT UplUploaderC::TryUploadSource(const FileNameC& sourceFileSpec, const StringArrayC& usernames,
                                     const StringArrayC& passwords, EnvPreferencesC& Preferences) {
    if (usernames.size() == 0) return UploadFile(sourceFileSpec);
    ErrorT result = 0;
    const unsigned pairs = static_cast<unsigned>(usernames.size());
    for (unsigned i = 0; i < pairs; ++i) {
        uplmsg::Log('G', uplmsg::c_msgCredPair, uplmsg::c_txtCredPair, i + 1, pairs);
        Preferences.AddValue(c_UploadUser, usernames[i], 0);
        Preferences.AddValue(c_UploadPassword, i < passwords.size() ? passwords[i] : StringC(), 0);
        result = UploadFile(sourceFileSpec);
        if (succeeded(result)) return 0;
    }
    return result;
}

ErrorT UplUploaderC::UploadFile(const FileNameC& p_File) {
    EnvPreferencesC prefs;
    const FileNameC here(ascii("."));
    FileListingC listing(new FileWildcardListerC(&here, p_File.getPath(), c_listRelative), 1);
    if (listing.size() == 0) return 0;
    const CurrentFolderT folder;
    if (folder.fd() < 0) return errnoResult(errno);
    const std::vector<SendableT> files = sendableOldestFirst(folder.fd(), listing);
    if (files.empty()) return 0;
    NoteFailureCause(std::string());
    // A full inventory supersedes every copy before it: a refused copy of
    // ours before it is only named, and it goes out with what follows it.
    const size_t superseded = supersededCount(files, prefs);
    if (!files.front().m_refusal.empty() && superseded == 0) {
        return refusedCopyTurn(files.front().m_name, files.front().m_refusal, false);
    }

    const StringC location = prefs.GetValue(c_UploadLocation, 1);
    BooleanT reachable = 0;
    uint64_t speed = 0;
    const ErrorT reach = uplnet::CheckReachable(location, reachable, speed);
    if (failed(reach)) return reach;
    char speedText[32];
    std::snprintf(speedText, sizeof speedText, "%" PRIu64, speed);
    prefs.AddValue(ascii("NetworkSpeed"), ascii(speedText), 0);
    if (!reachable) {
        NoteFailureCause("the upload location is not reachable");
        return c_errUplNotReachable;
    }

    StringC maxRate = prefs.GetValue(ascii("NetworkMaxRate"), 1);
    if (uplnet::CalculateMaxRate(ascii(speedText), prefs.GetValue(ascii("NetworkHighSpeed"), 1),
                                 prefs.GetValue(ascii("NetworkLowUsage"), 1),
                                 prefs.GetValue(ascii("NetworkHighUsage"), 1), maxRate) == 0) {
        prefs.AddValue(ascii("NetworkMaxRate"), maxRate, 0);
    }

    const StringC user = prefs.GetValue(c_UploadUser, 1);
    const StringC proxy = prefs.GetValue(c_UploadProxy, 1);
    uplmsg::Log('G', uplmsg::c_msgConnecting, uplmsg::c_txtConnecting, shown(location).c_str());
    uplmsg::Log('G', uplmsg::c_msgUploadUser, uplmsg::c_txtUploadUser, Sys8C(user).value());
    uplmsg::Log('G', uplmsg::c_msgUploadProxy, uplmsg::c_txtUploadProxy, shown(proxy).c_str());
    warnUnusableProxy(proxy);
    waitStartDelay(prefs);

    // An absent or empty time-out is the loader's default: 0 would wait
    // for ever on a stalled server.
    StringC timeoutText = prefs.GetValue(ascii("TimeoutWait"), 1);
    if (timeoutText.isEmpty()) timeoutText = ascii(c_lkiDefaultTimeoutText);
    const long retries = prefs.GetValue(c_UploadRetries, 1).asLong();
    const long rate = prefs.GetValue(ascii("NetworkMaxRate"), 1).asLong();
    const long timeout = timeoutText.asLong();
    uplnet::ConnectionT uploader(location);
    // The password goes out as written: "$(" in it is no reference.
    ErrorT result = uploader.Connect(user, prefs.GetValue(c_UploadPassword, 0), proxy,
                                     static_cast<int>(retries), static_cast<uint64_t>(rate < 0 ? 0 : rate),
                                     static_cast<uint64_t>(timeout < 0 ? 0 : timeout));
    if (failed(result)) {
        LogUploadErrors(result);
        return result;
    }
    // A file the server refuses for good holds back none after it: it stays,
    // named, and the run fails only when nothing at all was sent.
    size_t sent = 0;
    ErrorT refused = 0;
    for (size_t i = 0; i < files.size() && succeeded(result); ++i) {
        bool wasSent = false;
        result = SendListedFile(uploader, folder.fd(), files[i].m_name, i < superseded, wasSent);
        if (result == c_errDirFileRefused) {
            refused = result;
            result = 0;
        }
        if (wasSent) ++sent;
    }
    if (succeeded(result) && sent == 0 && refused != 0) return refused;
    if (succeeded(result)) NoteFailureCause(std::string());
    return result;
}

ErrorT UplUploaderC::SendListedFile(uplnet::ConnectionT& p_Uploader, int p_Folder,
                                    const std::string& p_Name, BooleanT p_Superseded, bool& p_Sent) {
    EnvPreferencesC prefs;
    p_Sent = false;
    // Judged again as it is opened for its turn: what is sent is what this
    // open found.
    UplWaitingFileC file(p_Folder, p_Name);
    if (file.Gone()) return 0;
    if (file.OwnCopyRefused()) return refusedCopyTurn(p_Name, file.Refusal(), p_Superseded);
    if (file.Descriptor() < 0) {
        logRefusal(file);
        return 0;
    }
    if (p_Name.find('~') != std::string::npos) {
        const std::string renamed = withoutTilde(p_Name);
        if (!file.Rename(renamed)) {
            uplmsg::Log('G', uplmsg::c_msgRenameRefused, uplmsg::c_txtRenameRefused, p_Name.c_str(),
                        renamed.c_str());
            return 0;
        }
    }
    const std::string& name = file.Name();
    const bool resent = p_Superseded && CopyIsMarkedSent(file.Info());
    if (resent) {
        uplmsg::Log('G', uplmsg::c_msgSupersededCopyResent, uplmsg::c_txtSupersededCopyResent,
                    name.c_str());
    }
    const StringC location = prefs.GetValue(c_UploadLocation, 1);
    const StringC shownLocation = StringC(shown(location).c_str(), StringC::CC_SYS8);
    uplmsg::Log('G', uplmsg::c_msgUploadingFile, uplmsg::c_txtUploadingFile, name.c_str(), &shownLocation);
    const BooleanT remove = env_FunStrToBoolC()(prefs.GetValue(c_SourceRemove, 1), 0);
    // From the transfer's first byte on the server may hold the copy, whole
    // or cut, under its name: the copy is marked for the full inventory
    // that supersedes it, whose upload sends it again first.
    (void)CopyMarkSent(file.Descriptor());
    // The name relative to the source folder: the remote name is the
    // location's folder and this name; the bytes come from the descriptor.
    const ErrorT result = p_Uploader.UploadFile(StringC(name.c_str(), StringC::CC_SYS8), file.Descriptor());
    p_Sent = succeeded(result);
    if (succeeded(result) && remove && file.Remove()) {
        uplmsg::Log('G', uplmsg::c_msgFileRemoved, uplmsg::c_txtFileRemoved, name.c_str());
    }
    LogUploadErrors(result);
    if (result == c_errDirFileRefused) {
        uplmsg::Log('G', uplmsg::c_msgCopyRefusedForGood, uplmsg::c_txtCopyRefusedForGood, name.c_str(),
                    LastFailureCause().c_str());
    }
    UplNoteRefusal(p_Folder, name, result == c_errDirFileRefused ? LastFailureCause() : std::string());
    return result;
}
