// UplUploaderC: one upload. It finds the local files of a file pattern (or
// of an upload rule, in the local upload directory) and sends them to the
// location the preferences name or, under a rule, to each configured server
// location in priority order until one takes them. It reads the optional
// credentials file, waits the random start delay, checks reachability,
// limits the rate, and removes each file once it is sent when asked.
#pragma once

#include <string>
#include <vector>

#include <cstddef>

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "seclib/sec_SecretSettingC.h"
#include "uploader/upllib/UplPreferenceNames.h"

class JexLKIServerLocationI;
class LkiServerManagerI;
namespace uplnet {
class ConnectionT;
}
struct UplWaitingCopyT;
struct UplWaitingLineT;

constexpr ErrorT c_errUplCredFileOpen = 0xE0E80034;   // "%s": the file
constexpr ErrorT c_errUplCredFileEmpty = 0xE0E8003A;
constexpr ErrorT c_errUplNoUploadDirectory = 0xE0E80040;  // "%1$s": the upload type
constexpr ErrorT c_errUplBadRuleFolder = 0xE0E80041;      // "%1$s": the rule text
constexpr ErrorT c_errUplNoServers = 0xE0E80027;
constexpr ErrorT c_errUplBadRule = 0xE0E80028;
constexpr ErrorT c_errUplAllServersFailed = 0xE0E8002D;
constexpr ErrorT c_errUplNotReachable = 0xE06B02D4;
constexpr ErrorT c_errUplOwnCopyRefused = 0xE0E8005C;  // a copy waits behind one that cannot be sent

class UplUploaderC {
public:
#define UPL_DECLARE_ENGINE_NAME(name) static const env_EnvOptsC c_##name;
    UPL_ENGINE_NAMES(UPL_DECLARE_ENGINE_NAME)
#undef UPL_DECLARE_ENGINE_NAME

    // Loads the configured rules.
    UplUploaderC();
    ~UplUploaderC();
    UplUploaderC(const UplUploaderC&) = delete;
    UplUploaderC& operator=(const UplUploaderC&) = delete;

    // One whole upload in a pushed copy of the task context: the rule's
    // plain files, then its ".gz" files, then its waiting log files; or the
    // SourceFile pattern once. 0 or the failure (see UploadSource).
    ErrorT Upload();
    // The files of SourceFile: without a rule to UploadLocation, with one to
    // each listed location until one takes them. 0 also when nothing
    // matched or the source folder is missing; 0xE0E80034 or 0xE0E8003A
    // for the credentials file; 0xE0E80027 with no listed location;
    // 0xE0E8002D when every location failed; 0xE0E80028 for a rule that
    // resolves to nothing.
    ErrorT UploadSource();
    // UploadFile once per credential pair (once without pairs) until one
    // succeeds; the last result.
    ErrorT TryUploadSource(const FileNameC& sourceFileSpec, const StringArrayC& usernames,
                           const StringArrayC& passwords, EnvPreferencesC& Preferences);
    // One connection to UploadLocation and the files matching p_File in
    // the current folder; 0 when none matches (no connection then).
    ErrorT UploadFile(const FileNameC& p_File);
    // Logs the calling thread's error entries (then clears them) and one
    // summary line of p_NetErr. A failure's summary names its cause: the
    // first error entry of the transfer (the innermost failure), which is
    // also kept as LastFailureCause().
    void LogUploadErrors(ErrorT p_NetErr);
    // The cause of the newest failed transfer of this process ("" after a
    // success), URL passwords masked.
    static const std::string& LastFailureCause();
    static void NoteFailureCause(const std::string& p_Cause);
    // A copy the server took that stays in the upload folder (its removal
    // failed): p_Code and p_Text with the texts p_Args, said once the whole
    // upload ended, in the error buffer the caller reads (the transfers'
    // own entries are cleared as they are logged).
    static void NoteKeptCopy(ErrorT p_Code, const char* p_Text, const std::vector<std::string>& p_Args);
    static void RecordKeptCopies();

    // The key text of the credentials file: UploadCredFileKey from
    // m_CurrentPreferences when it is not empty, else the defaultKey
    // setting. It is copied into keyBuffer, which the object owns until the
    // decryption ends.
    char* encryptKey();
    // The text of the 64-byte block at input, in a new[] array owned by the
    // caller (freed with delete[], best wiped first). keyBuffer is wiped and
    // freed before it returns.
    char* decryptAES(char* input);

    // Reads every record of the credentials file at path (the expanded
    // UploadCredFile) into the two lists. 0, or with the reason recorded
    // before it: 0xE0E80034 when the file cannot be opened or read, is a
    // link, is not a regular file, belongs to another user than root and
    // us, or is writable by group or others; 0xE0E8003A when it holds no
    // whole record. On failure the lists are left empty.
    ErrorT ReadCredentialFile(const StringC& path, StringArrayC& usernames,
                              StringArrayC& passwords);

    // The local folder of the files of an upload: UploadDirectory when set,
    // else MachineUploadDirectory for the type "Machine" (or an empty type,
    // any case) or UserUploadDirectory, all expanded from the current task
    // context's environment. A rule holding '/' adds the folder part of the
    // text after its first '/' (backslashes read as '/'): "$(ServerLocation)
    // /Inventories/x.sxi" gives the directory's subfolder Inventories.
    // The empty name, with the reason recorded, when the directory is not
    // set (0xE0E80040) or the text after the rule's '/' is empty, absolute
    // or holds ".." or NUL (0xE0E80041): the caller must not fall back to
    // the working directory, nor go above the upload directory.
    static FileNameC GetUploadDirectory(StringC& p_Type, StringC& p_Rule);

    // The credentials file key used when UploadCredFileKey is empty: a
    // setting whose default is "FernQuiltOrbWavy".
    static sec_SecretSettingC& defaultKey();

    env_EnvironmentC m_Rules;
    char* keyBuffer;  // owned; null outside one decryption
    // The preferences of the running Upload(); null outside it.
    static EnvPreferencesC* m_CurrentPreferences;

private:
    void releaseKeyBuffer();
    // The rule-driven part of Upload(): plain, ".gz", then the log files.
    ErrorT UploadRule(EnvPreferencesC& p_Prefs, EnvPreferencesC& p_Rules);
    ErrorT UploadTempLogFiles(EnvPreferencesC& p_Prefs, const StringC& p_Extension);
    // One listed location of a rule-driven UploadSource.
    ErrorT UploadToLocation(LkiServerManagerI& p_Manager, JexLKIServerLocationI* p_Location,
                            const FileNameC& p_Pattern, const StringArrayC& p_Users,
                            const StringArrayC& p_Passwords, BooleanT& p_Stop);
    // The failover loop of a rule-driven UploadSource.
    ErrorT UploadToServers(const FileNameC& p_Pattern, const StringArrayC& p_Users,
                           const StringArrayC& p_Passwords);
    // The reachability check, the rate limit and the connection of one
    // upload of UploadFile; the failure logged.
    ErrorT ConnectForLine(uplnet::ConnectionT& p_Uploader);
    // Sends the line's copies that may go, each at its turn (UplCopyPlan.h),
    // over p_Uploader (null: nothing may go, each copy is only named), and
    // removes the copies a full inventory that went out supersedes.
    ErrorT SendLine(uplnet::ConnectionT* p_Uploader, UplWaitingLineT& p_Line);
    // Sends the copy p_Copy of the source folder p_Folder (a descriptor)
    // over a connected uploader, when it is still a file the upload may send.
    // p_Superseded: a full inventory after it supersedes it. p_Sent says
    // whether the file went out; p_Copy's refusal says what its turn gave:
    // a file the server refused for good is 0xE050045A, named in the log
    // with the server's words and marked (UplRefusedCopy.h).
    ErrorT SendListedFile(uplnet::ConnectionT& p_Uploader, int p_Folder, UplWaitingCopyT& p_Copy,
                          bool p_Superseded, bool& p_Sent);

    size_t m_keyBufferSize;
};
