// PackageDbLockC: the lock that keeps two builders of one package database
// from writing it at once: a whole-file record lock on P + ".lock", which
// stays in place between builds. The file is the running user's own (made
// 0600 when missing, a regular file of that user with one name, never
// reached through a link or waited on as a FIFO), so that nobody who may
// write in the database's folder can make or hold the lock of a root run,
// and a holder that never lets go is waited for a bounded time only.
#pragma once

#include <string>

#include "common/ddtlib/MillisecondsC.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class PackageDbLockC {
public:
    // p_Db names the database P; nothing is opened yet.
    explicit PackageDbLockC(const StringC& p_Db);
    // Closing the file releases a lock that is held.
    ~PackageDbLockC();
    PackageDbLockC(const PackageDbLockC&) = delete;
    PackageDbLockC& operator=(const PackageDbLockC&) = delete;

    // 0 with the lock held. Otherwise nothing is held and the failure is
    // recorded: 0xE1AA0132 once another holder has released it (after a
    // wait of at most Wait()); 0xE1AA0135 (after 0xE1AA0132) when it was
    // still held when the wait ended; 0xE1AA012E when the file cannot be
    // opened or locked, after the system's reason or, for a file at the
    // lock's name that is not the running user's own, 0xE1AA0134 saying
    // what is wrong with it.
    ErrorT Take();

    // How long Take waits for another holder: unless set, as long as a
    // command may run (ProcessC's default time-out).
    static void SetWait(MillisecondsC p_Wait);
    static MillisecondsC Wait();

private:
    // Polls the lock until it is taken or Wait() has passed: 0, or the errno
    // of a failure other than another holder (ETIMEDOUT at the end).
    int waitForLock();
    // Closes the file and records why the lock was not taken: the reason
    // the file was refused, else the system's; 0xE1AA012E.
    ErrorT notOpened(int p_Errno, const std::string& p_Why);
    void close();

    StringC m_Db;
    std::string m_Path;  // P + ".lock"
    int m_Fd;            // -1 while not open
};
