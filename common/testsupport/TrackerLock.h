// Whether sxtrack children of this process can take sxtrack's single-instance
// lock: a System V semaphore with one key for the whole machine, open to its
// owner only. Once another account (root's runs, as a rule) has made it,
// sxtrack refuses to start under any other one and says so in its log.
#pragma once

#include <sys/ipc.h>
#include <sys/sem.h>

#include <cerrno>
#include <string>

#include "common/semlib/UNIXSimpleSemaphoreC.h"
#include "common/string/api/StringC.h"

namespace testsupport {

// The key of sxtrack's lock, made from its name as sxtrack makes it.
inline key_t trackerLockKey() {
    return UNIXSimpleSemaphoreC::KeyOf(StringC("Brevant Tracker Semaphore", StringC::CC_ASCII));
}

// Empty when this process (in its IPC namespace) may use the lock, or when
// there is none yet; else why its sxtrack children cannot run.
inline std::string foreignTrackerLock() {
    const int id = semget(trackerLockKey(), 0, 0);
    if (id < 0 || semget(trackerLockKey(), 0, 0600) >= 0) return std::string();
    if (errno != EACCES) return std::string();
    return "sxtrack's single-instance lock on this machine belongs to another user, so sxtrack refuses to "
           "run as this one (it says so in its log); run the tests as root, as that user, or after the "
           "owner has removed it (ipcrm -S " + std::to_string(static_cast<long>(trackerLockKey())) + ")";
}

}  // namespace testsupport
