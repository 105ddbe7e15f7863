#include "common/confapi/impl/ConfRegIniFileC.h"

#include <string>
#include <sys/stat.h>

#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/FileNameText.h"
#include "common/file/TrustedFileC.h"

namespace {

FileNameC lockFileOf(const FileNameC& path) {
    return FileNameC(path.getPath() + StringC(".lck", StringC::CC_ASCII));
}

}  // namespace

IniFileStampT IniFileStampT::of(const struct stat& st) {
    IniFileStampT stamp;
    stamp.m_exists = true;
    stamp.m_sec = st.st_mtim.tv_sec;
    stamp.m_nsec = st.st_mtim.tv_nsec;
    stamp.m_size = st.st_size;
    stamp.m_dev = st.st_dev;
    stamp.m_ino = st.st_ino;
    return stamp;
}

ConfRegIniFileC::ConfRegIniFileC(const FileNameC& path, StringC rootKey, StringC subKey)
    : m_path(path),
      m_rootKey(rootKey),
      m_subKey(subKey),
      m_lastCheck(0),
      m_lock(lockFileOf(path)) {
    reload(false);
}

StringC ConfRegIniFileC::getBaseKey() const {
    if (m_subKey.isEmpty()) {
        return m_rootKey;
    }
    return m_rootKey + static_cast<UCS4T>('\\') + m_subKey;
}

ErrorT ConfRegIniFileC::reload(BooleanT force) {
    const time_t now = time(nullptr);
    if (!force && m_lastCheck == now) {
        return 0;
    }
    m_lastCheck = now;
    const std::string text = filename::bytesOf(m_path.getPath());
    TrustedFileC file;
    if (!file.Open(text, TrustedFileC::MAY_BE_MISSING)) {
        m_refusal = file.Problem();
        return 0;
    }
    m_refusal.clear();
    if (!file.Exists()) {
        return 0;
    }
    const IniFileStampT stamp = IniFileStampT::of(file.Info());
    if (force || stamp != m_lastMod) {
        // The store reports nothing in the error buffer.
        AutoRollbackErrorCheckpointC rollback;
        if (m_confData.LoadDescriptor(file.File(), text.c_str(), false, false)) {
            m_lastMod = stamp;
        }
    }
    return 0;
}
