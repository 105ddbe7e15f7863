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
#include <cstring>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/CmnTerminalLine.h"
#include "common/cmnlib/random/RandomC.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/CopySendMark.h"
#include "common/file/FileListerI.h"
#include "common/file/FileListingC.h"
#include "common/file/FileWildcardListerC.h"
#include "common/ipc/ThreadC.h"
#include "common/netlib/ClientSocketC.h"
#include "common/netlib/NetDefaultTimeout.h"
#include "common/netlib/NetDirC.h"
#include "common/string/api/Sys8C.h"
#include "common/tracing/UrlPasswordMask.h"
#include "envlib/env_Conversions.h"
#include "uploader/upllib/UplMessages.h"
#include "uploader/upllib/UplNetwork.h"
#include "uploader/upllib/UplRefusedCopy.h"
#include "uploader/upllib/UplUploaderC.h"
#include "uploader/upllib/UplWaitingFileC.h"
#include "uploader/upllib/UplWaitingLine.h"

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

void logRefusal(const std::string& p_Name, const std::string& p_Why) {
    uplmsg::Log('G', uplmsg::c_msgWaitingFileRefused, uplmsg::c_txtWaitingFileRefused, p_Name.c_str(), p_Why.c_str());
}

// The waiting copies the pattern p_File matches in the current folder, in
// the order they were made; what the upload leaves where it is is named.
UplWaitingLineT listLine(const FileNameC& p_File) {
    const FileNameC here(ascii("."));
    FileListingC listing(new FileWildcardListerC(&here, p_File.getPath(), c_listRelative), 1);
    std::vector<std::string> names;
    for (size_t i = 0; i < listing.size(); ++i) names.push_back(Sys8C(listing[i]->getPath()).value());
    UplWaitingLineT line = UplWaitingLine(".", names);
    for (const auto& other : line.m_others) logRefusal(other.first, other.second);
    return line;
}

// The full inventory SourceSupersedes names (the same file, judged by
// device and inode) is one, whatever the order file says.
void markSupersedes(UplWaitingLineT& p_Line) {
    EnvPreferencesC prefs;
    const StringC named = prefs.GetValue(ascii("SourceSupersedes"), 0);
    struct stat info;
    if (named.isEmpty() || ::stat(Sys8C(named).value(), &info) != 0) return;
    for (UplWaitingCopyT& copy : p_Line.m_copies) {
        if (copy.m_dev == info.st_dev && copy.m_ino == info.st_ino) copy.m_line.m_kind = UplCopyKindE::c_Full;
    }
}

// A copy the server took that stays in the upload folder: said in the log
// and on the terminal, and noted for the caller, whose own copy it may be.
template <class... ArgsT>
void sayKept(ErrorT p_Code, const char* p_Text, const ArgsT&... p_Args) {
    uplmsg::Log('G', p_Code, p_Text, p_Args.c_str()...);
    CmnTerminalLine(p_Text, p_Args...);
    UplUploaderC::NoteKeptCopy(p_Code, p_Text, {p_Args...});
}

struct KeptCopyT {
    ErrorT m_code;
    const char* m_text;
    std::vector<std::string> m_args;
};

std::vector<KeptCopyT>& keptCopies() {
    static std::vector<KeptCopyT> s_kept;
    return s_kept;
}

// The copy p_File, which the server took, goes from the upload folder. One
// whose removal fails is sent all the same: the failure is said with the
// system's reason, and a mark beside the copy keeps the next upload from
// sending it again, or, where none can be written either, that upload's
// sending it again is said.
void removeSent(int p_Folder, UplWaitingFileC& p_File) {
    const std::string name = p_File.Name();
    if (p_File.Remove()) {
        UplDropMarks(p_Folder, name);
        uplmsg::Log('G', uplmsg::c_msgFileRemoved, uplmsg::c_txtFileRemoved, name.c_str());
        return;
    }
    const int cause = errno;
    // Gone, or another file at the name now: nothing of this copy stays.
    if (!p_File.IsAt(name)) return;
    const std::string why = std::strerror(cause);
    std::string next = "it is marked as sent ('" + UplDeliveredMarkName(name) +
                       "'), and the next upload removes it without sending it again";
    if (!UplNoteDelivered(p_Folder, name, p_File.Info())) {
        next = std::string("no mark can be written beside it either (") + std::strerror(errno) +
               "), so the next upload sends it again under its name: remove it from the upload folder before then";
    }
    sayKept(uplmsg::c_msgSentCopyKept, uplmsg::c_txtSentCopyKept, name, why, next);
}

// The copies an earlier upload delivered but could not remove (marked):
// none is sent again; each goes now with its marks, or stays, said.
void dropDelivered(const UplWaitingLineT& p_Line) {
    const UplFolderT folder(".");
    for (const std::string& name : p_Line.m_delivered) {
        UplWaitingFileC file(folder.fd(), name);
        if (file.Remove()) {
            UplDropMarks(folder.fd(), name);
            uplmsg::Log('G', uplmsg::c_msgDeliveredCopyRemoved, uplmsg::c_txtDeliveredCopyRemoved, name.c_str());
            continue;
        }
        const int cause = errno;
        if (file.IsAt(name)) {
            sayKept(uplmsg::c_msgDeliveredCopyKept, uplmsg::c_txtDeliveredCopyKept, name,
                    std::string(std::strerror(cause)));
        }
    }
}

bool anyToSend(const std::vector<UplTurnE>& p_Plan) {
    return std::find(p_Plan.begin(), p_Plan.end(), UplTurnE::c_Send) != p_Plan.end();
}

// The copy before p_At that keeps it waiting: the newest earlier one of
// its chain that stays behind, or one that failed for now.
const UplWaitingCopyT* holder(const UplWaitingLineT& p_Line, size_t p_At) {
    for (size_t i = p_At; i-- > 0;) {
        const UplWaitingCopyT& copy = p_Line.m_copies[i];
        if (copy.m_line.m_refusal == UplRefusalE::c_Passing ||
            (copy.m_line.m_chain == p_Line.m_copies[p_At].m_line.m_chain &&
             copy.m_line.m_refusal != UplRefusalE::c_None)) {
            return &copy;
        }
    }
    return nullptr;
}

// Says why the copy at p_At does not go out this time; a copy that waits
// is the upload's failure, its cause noted.
bool sayNotSent(const UplWaitingLineT& p_Line, size_t p_At, UplTurnE p_Turn) {
    const UplWaitingCopyT& copy = p_Line.m_copies[p_At];
    const bool own = copy.m_line.m_refusal == UplRefusalE::c_Unsendable ||
                     copy.m_line.m_refusal == UplRefusalE::c_ForGood;
    if (p_Turn == UplTurnE::c_Supersede) {
        const UplWaitingCopyT* before = holder(p_Line, p_At);
        const std::string why = own ? copy.m_words
                                    : "'" + (before != nullptr ? before->m_name : std::string("?")) +
                                          "', which it was made after, did not reach the server";
        uplmsg::Log('G', uplmsg::c_msgSupersededCopyRefused, uplmsg::c_txtSupersededCopyRefused,
                    copy.m_name.c_str(), why.c_str());
        return false;
    }
    if (copy.m_line.m_refusal == UplRefusalE::c_Passing) return true;
    if (own) {
        uplmsg::Log('G', uplmsg::c_msgOwnCopyRefused, uplmsg::c_txtOwnCopyRefused, copy.m_name.c_str(),
                    copy.m_words.c_str());
        UplUploaderC::NoteFailureCause("file '" + copy.m_name + "' is a copy of this agent's that cannot be sent: " +
                                       copy.m_words);
        return true;
    }
    const UplWaitingCopyT* before = holder(p_Line, p_At);
    const std::string base = before != nullptr ? before->m_name : std::string("?");
    uplmsg::Log('G', uplmsg::c_msgCopyHeld, uplmsg::c_txtCopyHeld, copy.m_name.c_str(), base.c_str());
    if (UplUploaderC::LastFailureCause().empty()) {
        UplUploaderC::NoteFailureCause("file '" + copy.m_name + "' waits behind '" + base +
                                       "', which did not reach the server");
    }
    return true;
}

// Once a full inventory after them was delivered, the copies it superseded
// go, with their marks; each is removed only while its name still leads to
// the copy listed.
void removeSuperseded(int p_Folder, const UplWaitingLineT& p_Line, const std::vector<UplTurnE>& p_Turns,
                      const std::vector<bool>& p_Sent) {
    EnvPreferencesC prefs;
    if (!env_FunStrToBoolC()(prefs.GetValue(UplUploaderC::c_SourceRemove, 1), 0)) return;
    for (size_t i = 0; i < p_Turns.size(); ++i) {
        if (p_Turns[i] != UplTurnE::c_Supersede) continue;
        const UplWaitingCopyT& copy = p_Line.m_copies[i];
        for (size_t j = i + 1; j < p_Turns.size(); ++j) {
            const UplWaitingCopyT& full = p_Line.m_copies[j];
            if (!p_Sent[j] || full.m_line.m_kind != UplCopyKindE::c_Full || full.m_line.m_chain != copy.m_line.m_chain) {
                continue;
            }
            UplWaitingFileC file(p_Folder, copy.m_name);
            if (file.Info().st_dev == copy.m_dev && file.Info().st_ino == copy.m_ino &&
                ::unlinkat(p_Folder, copy.m_name.c_str(), 0) == 0) {
                UplNoteRefusal(p_Folder, copy.m_name, std::string());
                uplmsg::Log('G', uplmsg::c_msgSupersededCopyRemoved, uplmsg::c_txtSupersededCopyRemoved,
                            copy.m_name.c_str(), full.m_name.c_str());
            }
            break;
        }
    }
}

}  // namespace

void UplUploaderC::NoteKeptCopy(ErrorT p_Code, const char* p_Text, const std::vector<std::string>& p_Args) {
    keptCopies().push_back({p_Code, p_Text, p_Args});
}

void UplUploaderC::RecordKeptCopies() {
    for (const KeptCopyT& kept : keptCopies()) {
        ArgListC args;
        for (const std::string& text : kept.m_args) args << text.c_str();
        (void)Error(kept.m_code, kept.m_text, args);
    }
    keptCopies().clear();
}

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
    UplWaitingLineT line = listLine(p_File);
    dropDelivered(line);
    if (line.m_copies.empty()) return 0;
    NoteFailureCause(std::string());
    markSupersedes(line);
    // Nothing to send: no connection is made for what only waits.
    if (!anyToSend(UplPlanLine(UplLineOf(line)))) return SendLine(nullptr, line);
    EnvPreferencesC prefs;
    uplnet::ConnectionT uploader(prefs.GetValue(c_UploadLocation, 1));
    const ErrorT result = ConnectForLine(uploader);
    if (failed(result)) return result;
    return SendLine(&uploader, line);
}

ErrorT UplUploaderC::ConnectForLine(uplnet::ConnectionT& p_Uploader) {
    EnvPreferencesC prefs;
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
    if (timeoutText.isEmpty()) timeoutText = ascii(c_netDefaultTimeoutText);
    const long retries = prefs.GetValue(c_UploadRetries, 1).asLong();
    const long rate = prefs.GetValue(ascii("NetworkMaxRate"), 1).asLong();
    const long timeout = timeoutText.asLong();
    // The password goes out as written: "$(" in it is no reference.
    const ErrorT result = p_Uploader.Connect(user, prefs.GetValue(c_UploadPassword, 0), proxy,
                                             static_cast<int>(retries), static_cast<uint64_t>(rate < 0 ? 0 : rate),
                                             static_cast<uint64_t>(timeout < 0 ? 0 : timeout));
    if (failed(result)) LogUploadErrors(result);
    return result;
}

// Each copy's turn as the line stands when it comes: what a send gave
// decides the turns of the copies after it. A file the server refuses for
// good stays, marked, with the copies of its chain after it up to the next
// full inventory, which supersedes them all once delivered; a passing
// failure ends the upload there. The upload fails while a copy waits
// behind one that stays (0xE0E8005C, which fails no location), or when
// nothing was sent and the server refused a copy.
ErrorT UplUploaderC::SendLine(uplnet::ConnectionT* p_Uploader, UplWaitingLineT& p_Line) {
    // The current folder is the source folder.
    const UplFolderT folder(".");
    if (folder.fd() < 0) return errnoResult(errno);
    const size_t count = p_Line.m_copies.size();
    std::vector<UplTurnE> turns(count, UplTurnE::c_Hold);
    std::vector<bool> sent(count, false);
    ErrorT result = 0;
    ErrorT refused = 0;
    bool waits = false;
    for (size_t i = 0; i < count; ++i) {
        turns[i] = UplPlanLine(UplLineOf(p_Line))[i];
        UplWaitingCopyT& copy = p_Line.m_copies[i];
        if (turns[i] != UplTurnE::c_Send || p_Uploader == nullptr) {
            if (sayNotSent(p_Line, i, turns[i])) waits = true;
            continue;
        }
        bool wasSent = false;
        result = SendListedFile(*p_Uploader, folder.fd(), copy, UplFullAfter(UplLineOf(p_Line), i), wasSent);
        sent[i] = wasSent;
        // A copy that stays after its turn (refused for good) is superseded
        // by a full inventory after it: it goes once that one was delivered.
        if (!wasSent) turns[i] = UplPlanLine(UplLineOf(p_Line))[i];
        if (result == c_errDirFileRefused) {
            refused = result;
            result = 0;
        }
    }
    removeSuperseded(folder.fd(), p_Line, turns, sent);
    if (failed(result)) return result;
    // Copies held behind one that stays are no failure of the location.
    if (waits) return c_errUplOwnCopyRefused;
    const bool anySent = std::find(sent.begin(), sent.end(), true) != sent.end();
    if (!anySent && refused != 0) return refused;
    NoteFailureCause(std::string());
    return 0;
}

ErrorT UplUploaderC::SendListedFile(uplnet::ConnectionT& p_Uploader, int p_Folder, UplWaitingCopyT& p_Copy,
                                    bool p_Superseded, bool& p_Sent) {
    EnvPreferencesC prefs;
    p_Sent = false;
    // Judged again as it is opened for its turn: what is sent is what this
    // open found.
    UplWaitingFileC file(p_Folder, p_Copy.m_name);
    if (file.Gone()) return 0;
    if (file.Descriptor() < 0) {
        if (!file.OwnCopyRefused()) {
            logRefusal(file.Name(), file.Refusal());
            return 0;
        }
        p_Copy.m_line.m_refusal = UplRefusalE::c_Unsendable;
        p_Copy.m_words = file.Refusal();
        return 0;
    }
    if (p_Copy.m_name.find('~') != std::string::npos) {
        const std::string renamed = withoutTilde(p_Copy.m_name);
        if (!file.Rename(renamed)) {
            uplmsg::Log('G', uplmsg::c_msgRenameRefused, uplmsg::c_txtRenameRefused, p_Copy.m_name.c_str(),
                        renamed.c_str());
            p_Copy.m_line.m_refusal = UplRefusalE::c_Unsendable;
            p_Copy.m_words = "it cannot be renamed to '" + renamed + "'";
            return 0;
        }
    }
    const std::string& name = file.Name();
    if (p_Superseded && CopyIsMarkedSent(file.Info())) {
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
    if (succeeded(result) && remove) removeSent(p_Folder, file);
    LogUploadErrors(result);
    p_Copy.m_line.m_refusal = succeeded(result) ? UplRefusalE::c_None
                              : result == c_errDirFileRefused ? UplRefusalE::c_ForGood
                                                              : UplRefusalE::c_Passing;
    if (result == c_errDirFileRefused) {
        p_Copy.m_words = LastFailureCause();
        uplmsg::Log('G', uplmsg::c_msgCopyRefusedForGood, uplmsg::c_txtCopyRefusedForGood, name.c_str(),
                    p_Copy.m_words.c_str());
    }
    UplNoteRefusal(p_Folder, name, result == c_errDirFileRefused ? LastFailureCause() : std::string());
    return result;
}
