// ConfRegIniFileC: one INI file attached to the configuration store, its
// contents in memory and the lock its writers share.
#pragma once

#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "common/confapi/impl/UnxFilckerC.h"
#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"
#include "common/file/PrefsC.h"
#include "common/string/api/StringC.h"

// What tells one version of a file from another: modification time to the
// nanosecond, size and identity. A file that cannot be examined has none.
struct IniFileStampT {
    bool m_exists = false;
    time_t m_sec = 0;
    long m_nsec = 0;
    off_t m_size = 0;
    dev_t m_dev = 0;
    ino_t m_ino = 0;

    static IniFileStampT of(const struct stat& st);
    bool operator==(const IniFileStampT& o) const {
        return m_exists == o.m_exists && m_sec == o.m_sec && m_nsec == o.m_nsec &&
               m_size == o.m_size && m_dev == o.m_dev && m_ino == o.m_ino;
    }
    bool operator!=(const IniFileStampT& o) const { return !(*this == o); }
};

class ConfRegIniFileC {
public:
    // Loads the file when it exists. The lock file is the path with ".lck"
    // appended.
    ConfRegIniFileC(const FileNameC& path, StringC rootKey, StringC subKey);
    ConfRegIniFileC(const ConfRegIniFileC&) = delete;
    ConfRegIniFileC& operator=(const ConfRegIniFileC&) = delete;

    const FileNameC& getPath() const { return m_path; }
    const StringC& getRootKey() const { return m_rootKey; }
    const StringC& getSubKey() const { return m_subKey; }
    // The root's long name, and "\" and the sub key when there is one.
    StringC getBaseKey() const;
    PrefsC& getFileHandler() { return m_confData; }
    UnxFilckerC& getLock() { return m_lock; }

    // Re-reads the file when it changed on disk since it was last loaded
    // (looked at no more than once per second), or at once with force. A
    // load replaces the whole content, unsaved changes included; one that
    // fails leaves the content as it was. The file is judged each time it
    // is looked at, and read only through the descriptor judged
    // (TrustedFileC); a refused file is not read and Refusal() says why.
    // Records nothing; always 0.
    ErrorT reload(BooleanT force);
    // The next reload looks at the file whatever the time of the last look.
    void LookAgain() { m_lastCheck = 0; }
    // Why the file was refused when it was last looked at, else empty.
    const std::string& Refusal() const { return m_refusal; }

    FileNameC m_path;
    StringC m_rootKey;    // long name of the root
    StringC m_subKey;     // may be empty
    PrefsC m_confData;
    IniFileStampT m_lastMod;  // the version last loaded
    time_t m_lastCheck;       // whole seconds; 0 at first
    UnxFilckerC m_lock;
    std::string m_refusal;
    bool m_unsaved = false;  // changed while the store held its writes
};
