// The upload engine's log messages: codes and default records.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

namespace uplmsg {

#define UPL_MESSAGES(M)                                                                            \
    M(Stars, 0xE0E80001, "i", "************************************************************")      \
    M(UploadStarted, 0xE0E8000A, "i", "Uploading started")                                         \
    M(UploadFinished, 0xE0E8000B, "i", "Uploading finished")                                       \
    M(UploadDirectory, 0xE0E80014, "i", "Upload directory is '%1$s'")                              \
    M(WillUpload, 0xE0E80015, "i", "Will attempt to upload file(s) '%1$s'")                        \
    M(UploadingFile, 0xE0E80016, "i", "Uploading file '%1$s' to '%2$S'")                           \
    M(UploadUser, 0xE0E80017, "i", "Upload username is '%1$s'")                                    \
    M(UploadProxy, 0xE0E80018, "i", "Upload proxy is '%1$s'")                                      \
    M(FileRemoved, 0xE0E80019, "i", "File '%1$s' removed from upload directory")                   \
    M(UploadRule, 0xE0E8001A, "i", "Upload rule is '%1$s'")                                        \
    M(Connecting, 0xE0E8001B, "i", "Connecting to upload location '%1$s'")                         \
    M(Successful, 0xE0E8001E, "i", "Upload successful")                                            \
    M(ProtocolUnsupported, 0xE0E8001F, "e", "ERROR: Protocol unsupported")                         \
    M(ConnectionFailed, 0xE0E80020, "e", "ERROR: Connection failed")                               \
    M(RemoteDirectoryInvalid, 0xE0E80021, "e", "ERROR: Remote directory is invalid")               \
    M(LocalPutFailed, 0xE0E80023, "e", "ERROR: Local PUT failed")                                  \
    M(OptionNotSet, 0xE0E80025, "e", "ERROR: Option cannot be set")                                \
    M(ForcedTermination, 0xE0E80026, "e", "ERROR: Forced termination")                             \
    M(NoServers, 0xE0E80027, "e", "ERROR: No upload servers are configured")                       \
    M(BadRule, 0xE0E80028, "e", "ERROR: Rule '%1$s' is invalid")                                   \
    M(SourceMissing, 0xE0E80029, "i",                                                              \
      "WARNING: Source directory '%1$s' is not accessible or does not exist")                      \
    M(UploaderError, 0xE0E8002A, "e", "ERROR: Uploader returned error code 0x%lX")                 \
    M(ErrorEntry, 0xE0E8002C, "e", "Error 0x%1$lX: %2$S")                                          \
    M(AllServersFailed, 0xE0E8002D, "e",                                                           \
      "WARNING: Brevant has failed to upload a file to all configured upload servers; "            \
      "aborting attempt to upload these file(s)")                                                  \
    M(DistributionServer, 0xE0E80031, "i",                                                         \
      "Ignoring failover locations for upload on a distribution server")                           \
    M(RandomDelay, 0xE0E80032, "i", "Waiting %1$d seconds before beginning upload (random delay)") \
    M(PasswordNotDecrypted, 0xE0E80033, "e", "Failed to decrypt upload password '%s'")             \
    M(CredFileOpen, 0xE0E80034, "e", "Failed to open upload credentials file '%s'")                \
    M(CredFileLoad, 0xE0E80037, "i", "Load upload credentials file '%s'")                          \
    M(CredPair, 0xE0E80039, "i",                                                                   \
      "Try username/password %u of %u from the upload credentials file")                           \
    M(CredFileEmpty, 0xE0E8003A, "e",                                                              \
      "Failed to load credentials from the uploader credentials file as it is empty")              \
    M(RenameRefused, 0xE0E80042, "e",                                                              \
      "File '%1$s' is not sent: it cannot be renamed to '%2$s' without replacing a file")          \
    M(LogFileRefused, 0xE0E80043, "e",                                                             \
      "Log file '%1$s' is not sent: it is not a regular file of this user or root "                \
      "reached without a link")                                                                    \
    M(WaitingFileRefused, 0xE0E80046, "e", "File '%1$s' is not sent and stays where it is: %2$s")  \
    M(OwnCopyRefused, 0xE0E8005C, "e",                                                             \
      "ERROR: File '%1$s' is a copy of this agent's that cannot be sent: %2$s; it and the copies "  \
      "made after it wait until a full inventory supersedes them")                                 \
    M(SupersededCopyRefused, 0xE0E8005D, "w",                                                      \
      "WARNING: File '%1$s' is not sent: %2$s; the full inventory after it supersedes it")         \
    M(CopyRefusedForGood, 0xE0E8005E, "e",                                                         \
      "ERROR: The server refused file '%1$s' for good: %2$s; it stays where it is, and the "       \
      "copies made after it wait behind it until a full inventory supersedes them")                \
    M(CopyHeld, 0xE0E80067, "i",                                                                   \
      "File '%1$s' waits: '%2$s', which it was made after, has not reached the server")            \
    M(SupersededCopyRemoved, 0xE0E80068, "i",                                                      \
      "File '%1$s' is removed: the full inventory '%2$s' after it, which the server took, "        \
      "supersedes it")                                                                             \
    M(SentCopyKept, 0xE0E80069, "w",                                                               \
      "WARNING: File '%1$s' reached the server, but it cannot be removed from the upload folder: "  \
      "%2$s; %3$s")                                                                                \
    M(DeliveredCopyRemoved, 0xE0E8006A, "i",                                                       \
      "File '%1$s' reached the server in an earlier upload: it is removed without being sent "      \
      "again")                                                                                     \
    M(DeliveredCopyKept, 0xE0E8006B, "w",                                                          \
      "WARNING: File '%1$s' reached the server in an earlier upload and is not sent again, but it " \
      "still cannot be removed from the upload folder: %2$s")                                      \
    M(SupersededCopyResent, 0xE0E80066, "i",                                                       \
      "File '%1$s' went to the server before, its transfer cut short: it is sent again over what " \
      "the server holds of it, then removed, superseded by this run's full inventory")             \
    /* The setting, its value, the value taken. */                                                 \
    M(NotBoolean, 0xE0E80047, "w",                                                                 \
      "WARNING: Preference '%1$s' is '%2$s', which is not a boolean value (True, False, Yes or "   \
      "No): "                                                                                      \
      "%3$s is taken")                                                                             \
    M(NotNumber, 0xE0E80048, "w",                                                                  \
      "WARNING: Preference '%1$s' is '%2$s', which is not a number: %3$s is taken")                \
    M(LocationFailed, 0xE0E80044, "e", "ERROR: Upload to '%1$s' failed: %2$s")                     \
    M(LastCause, 0xE0E80045, "e", "The last upload location tried failed: %1$s")                   \
    M(NetWarning, 0xE0E80050, "i", "WARNING: %1$s")                                                \
    M(NetFailure, 0xE0E80053, "e", "%1$s")                                                         \
    M(NetNote, 0xE0E80058, "i", "%1$s")                                                            \
    M(ProxyGoesDirect, 0xE0E80051, "i",                                                            \
      "WARNING: Upload proxy '%1$s' names no proxy this agent can use (an http:// proxy, or "      \
      "socks:server:port entries); the upload goes direct")                                        \
    M(ProxyIgnored, 0xE0E80052, "i",                                                               \
      "WARNING: Upload proxy '%1$s' is not a proxy entry (an http:// proxy, direct, or "           \
      "socks:server:port); it is ignored and the upload goes direct")                              \
    /* The library file, why it was not loaded. */                                                 \
    M(PathRankRefused, 0xE0E80054, "w",                                                            \
      "WARNING: The path-rank library '%1$s' was not loaded: %2$s; the upload locations keep "     \
      "their priorities")

UPL_MESSAGES(MESSAGE_NAMES)
// The default records of the codes above, in this order.
MESSAGE_TABLE(c_uploadMessages, UPL_MESSAGES)

// Logs at the level letter ('G' or 'N'), sub-level 0.
void Log(int p_Level, ErrorT p_Code, const char* p_Text, ...);

}  // namespace uplmsg
