// The messages of sxtrack's start-up and end (set 0x0BD): the lock of the
// data folder, the configuration files found or refused, the exit.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

#define SXTRACK_MESSAGES(M) \
    /* The lock of the data folder. */ \
    M(Obtaining, 0xE0BD0014, "e", "Obtaining semaphore lock (to ensure only one instance is running)...") \
    M(Obtained, 0xE0BD0015, "e", "Obtained semaphore lock.") \
    M(NoLock, 0xE0BD0016, "e", "ERROR: Could not obtain semaphore lock, Windows error code: %1$d") \
    M(Waiting, 0xE0BD0017, "i", "Another instance holds the semaphore lock: waiting for it to finish...") \
    M(LockOfUser, 0xE0BD0013, "e", \
      "ERROR: The lock file %1$s belongs to user id %2$d. Every run of this program with one data " \
      "folder must use the same account: run it as that user, or have the file removed.") \
    M(LockOfOther, 0xE0BD001A, "e", "ERROR: Could not use the lock file %1$s: %2$s") \
    M(DataFolderRefused, 0xE0BD001C, "e", "ERROR: The data folder %1$s is not used: %2$s") \
    /* The configuration files and the state file. */ \
    M(NoSingleFile, 0xE0BD0071, "w", \
      "WARNING: CORVANECONFIGINI names '%1$s', which is no regular file (%2$s): the standard " \
      "configuration files are used") \
    M(IncompleteInstall, 0xE0BD0073, "w", \
      "WARNING: The install file '%1$s' gives no InstallDir or no CommonAppDataFolder in its " \
      "[Corvane] section: no data file is read, the default folders are used, and the Generation " \
      "is kept in '%2$s'") \
    M(NoInstallFile, 0xE0BD0075, "w", \
      "WARNING: No install file was found at '%1$s': none of its settings are read, the default " \
      "folders are used, and the Generation is kept in '%2$s'") \
    M(StateFileRefused, 0xE0BD0076, "e", "ERROR: The Generation cannot be kept: %1$s") \
    M(StartupUnwritten, 0xE0BD00E4, "w", \
      "WARNING: What the start-up wrote into the settings file '%1$s' was not saved: %2$s") \
    M(TraceProfileRefused, 0xE0BD0086, "w", "WARNING: Trace profile '%1$s' not used: %2$s") \
    /* The exit. */ \
    M(ExitFailed, 0xE0BD0005, "e", "Program exited with code %1$d") \
    M(ExitOK, 0xE0BD0004, "i", "Program exited successfully")

namespace sxtmsg {
SXTRACK_MESSAGES(MESSAGE_NAMES)
// Said on the terminal alone, where a run without its log is read.
constexpr const char c_txtNoLog[] = MESSAGE_RECORD(
    "e", "ERROR: No inventory is made: the log was refused (see above), and the run does not go on without it");
}  // namespace sxtmsg
