#include "common/file/ReplacingWriterC.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameText.h"
#include "common/file/FileServiceI.h"
#include "common/file/IOStreamC.h"

namespace {

constexpr size_t c_chunk = 64 * 1024;

// The process's file-creation mask, read without changing it; 022 when
// the system does not tell.
mode_t creationMask() {
    FILE* status = fopen("/proc/self/status", "re");
    if (status == nullptr) {
        return 022;
    }
    mode_t mask = 022;
    char line[256];
    while (fgets(line, sizeof(line), status) != nullptr) {
        unsigned int value = 0;
        if (sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    fclose(status);
    return mask;
}

}  // namespace

ErrorT ReplaceFile(const FileNameC& temp, const FileNameC& target) {
    FileServiceI* service = FileService();
    if (service->exists(&target)) {
        service->cloneAttributes(&target, &temp);
    } else {
        const std::string path = filename::bytesOf(temp.getPath());
        chmod(path.c_str(), 0666 & ~creationMask());
    }
    return service->rename(&temp, &target);
}

ReplacingWriterC::ReplacingWriterC(const FileNameC& target, const StringC& prefix,
                                   const StringC& suffix)
    : m_target(target), m_temp(nullptr), m_file(nullptr), m_failed(false), m_committed(false) {
    const FileNameC dir = target.getParent();
    m_temp = FileService()->createTempFile(&dir, prefix, suffix, true);
    if (m_temp == nullptr) {
        return;
    }
    m_file = FileService()->openFile(*m_temp, FMODE_CREATE, FACCESS_WRITE, SHARE_READ, false);
}

ReplacingWriterC::~ReplacingWriterC() {
    if (m_file != nullptr) {
        m_file->close();
        delete m_file;
    }
    if (m_temp != nullptr) {
        if (!m_committed) {
            FileService()->remove(m_temp, false, false);
        }
        delete m_temp;
    }
}

bool ReplacingWriterC::drain() {
    if (m_pending.empty()) {
        return true;
    }
    const ErrorT written = m_file->write(m_pending.data(), static_cast<FileXferT>(m_pending.size()));
    m_pending.clear();
    if (failed(written)) {
        m_failed = true;
    }
    return !m_failed;
}

bool ReplacingWriterC::write(std::string_view text) {
    if (!good()) {
        return false;
    }
    m_pending.append(text.data(), text.size());
    return m_pending.size() < c_chunk || drain();
}

bool ReplacingWriterC::commit() {
    if (!good() || !drain()) {
        return false;
    }
    const ErrorT flushed = m_file->flush();
    const ErrorT closed = m_file->close();
    delete m_file;
    m_file = nullptr;
    if (failed(flushed) || failed(closed)) {
        m_failed = true;
        return false;
    }
    if (failed(ReplaceFile(*m_temp, m_target))) {
        m_failed = true;
        return false;
    }
    m_committed = true;
    return true;
}
