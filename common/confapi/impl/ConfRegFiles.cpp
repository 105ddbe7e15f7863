// ConfRegistryIniC: attaching INI files, keeping them current, saving them.
#include <cerrno>
#include <string>

#include "common/confapi/impl/ConfKeyPath.h"
#include "common/confapi/impl/ConfRegistryIniC.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/ReplacingWriterC.h"
#include "common/file/TrustedFileC.h"
#include "common/string/api/StringArrayC.h"

ErrorT ConfRegistryIniC::AddIniFile(StringC path, StringC rootKey, StringC subKey) {
    if (rootKey.isEmpty()) {
        return c_confErrNullPointer;
    }
    const StringC root = confkey::longName(confkey::rootOfName(rootKey));
    const StringC base = subKey.isEmpty() ? root : confkey::join(root, subKey);
    const FileNameC name(path);
    for (size_t i = 0; i < m_iniFiles.size(); ++i) {
        if (m_iniFiles[i]->getPath().compareTo(&name) == 0) {
            return c_confErrAttached;
        }
    }
    ConfRegIniFileC* file = new ConfRegIniFileC(name, root, subKey);
    for (size_t i = 0; i < m_iniFiles.size(); ++i) {
        if (m_iniFiles[i]->getBaseKey().equalCI(base)) {
            detachFile(i, file);
            break;
        }
    }
    m_iniFiles.add(file);
    if (subKey.isEmpty()) {
        return 0;
    }
    StringArrayC* parts = subKey.split(StringC("\\", StringC::CC_ASCII), false, true);
    StringC prefix;
    for (size_t i = 0; parts != nullptr && i < parts->size(); ++i) {
        prefix = i == 0 ? (*parts)[i] : confkey::join(prefix, (*parts)[i]);
        const StringC structural = confkey::join(root, prefix);
        if (handleOfName(structural, true) == 0) {
            addKey(structural, nullptr, 0);
        }
    }
    delete parts;
    return 0;
}

void ConfRegistryIniC::detachFile(size_t index, ConfRegIniFileC* replacement) {
    ConfRegIniFileC* old = m_iniFiles[index];
    // Keys are tied to the file object: those of the replaced file move to
    // the file now under the same base key, where they have the same names.
    KeyTableT::IteratorT it = m_openKeys.getIter(true);
    ErrorT err = 0;
    for (KeyTableT::ResultT r = it.current(err); r.found() && err == 0; r = it.next(err)) {
        if (r.ep->e.getFileRef() == old) {
            r.ep->e.setFileRef(replacement);
        }
    }
    m_iniFiles.remove(index);
    delete old;
}

ErrorT ConfRegistryIniC::ConfRegUpdateIniCache(int fileIndex) {
    ErrorT rc = 0;
    for (size_t i = 0; i < m_iniFiles.size(); ++i) {
        if (fileIndex == c_allFiles || static_cast<size_t>(fileIndex) == i) {
            rc = m_iniFiles[i]->reload(false);
        }
    }
    return rc;
}

ErrorT ConfRegistryIniC::ConfRegSaveIniFile(int fileIndex) {
    if (fileIndex == c_allFiles) {
        // Every changed file is tried; the first failure is the answer, its
        // errno kept.
        ErrorT first = 0;
        int cause = 0;
        for (size_t i = 0; i < m_iniFiles.size(); ++i) {
            if (m_iniFiles[i]->m_unsaved) {
                errno = 0;
                const ErrorT saved = saveFile(m_iniFiles[i]);
                if (saved != 0 && first == 0) {
                    first = saved;
                    cause = errno;
                }
            }
        }
        errno = cause;
        return first;
    }
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_iniFiles.size()) {
        return c_confErrNotSupported;
    }
    return saveFile(m_iniFiles[static_cast<size_t>(fileIndex)]);
}

namespace {

// Merged into the file as it is on disk now, so that values others wrote
// meanwhile stay; the change stays in memory when this fails. The file is
// judged and read through its descriptor, and the temporary made beside it
// in the folder judged.
bool mergeInto(ConfRegIniFileC& p_File, const std::string& p_Path) {
    TrustedFileC current;
    if (!current.Open(p_Path, TrustedFileC::MAKE_FOLDERS)) {
        return false;
    }
    ReplacingWriterC out(current.Folder(), current.Name(), current.Exists() ? &current.Info() : nullptr,
                         current.Name() + ".", ".tmp");
    return p_File.getFileHandler().SaveMergeThrough(current.File(), out);
}

}  // namespace

ErrorT ConfRegistryIniC::saveFile(ConfRegIniFileC* file) {
    if (!m_writeThru) {
        file->m_unsaved = true;
        return 0;
    }
    // Missing folders are made (through folders that pass) before the lock
    // file beside the file can be.
    const std::string path = confkey::sysText(file->getPath().getPath());
    TrustedFileC folders;
    if (!folders.Open(path, TrustedFileC::MAKE_FOLDERS)) {
        return c_confErrNotSupported;
    }
    UnxFilckerC& lock = file->getLock();
    const bool took = !lock.isLocked();
    if (took && lock.lockFile(m_lockWait) != 0) {
        return c_confErrLockFile;
    }
    const bool saved = mergeInto(*file, path);
    if (saved) {
        file->m_unsaved = false;
        file->reload(true);
    }
    if (took) {
        lock.releaseFile();
    }
    return saved ? 0 : c_confErrNotSupported;
}

ErrorT ConfRegistryIniC::SetWriteThrough(BooleanT writethru) {
    m_writeThru = writethru;
    if (writethru) {
        for (size_t i = 0; i < m_iniFiles.size(); ++i) {
            m_iniFiles[i]->LookAgain();
        }
    }
    return writethru ? ConfRegSaveIniFile(c_allFiles) : 0;
}
