// Whether sxtrack children of this process can take sxtrack's single-instance
// lock: a System V semaphore with one key for the whole machine, open to its
// owner only. Once another account (root's runs, as a rule) has made it,
// sxtrack refuses to start under any other one and says so in its log.
#pragma once

#include <sys/ipc.h>
#include <sys/sem.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

// The key sxtrack makes from its lock's name: the first character, then
// each character added to 31 times the sum so far.
inline key_t trackerLockKey() {
    static const char c_name[] = "Brevant Tracker Semaphore";
    uint32_t hash = static_cast<unsigned char>(c_name[0]);
    for (const char* p = c_name; *p != '\0'; ++p) hash = hash * 31u + static_cast<unsigned char>(*p);
    return static_cast<key_t>(static_cast<int32_t>(hash));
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
