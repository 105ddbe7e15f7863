#include "common/file/PrefsLineReaderC.h"

#include "common/file/FileNameC.h"
#include "common/file/FileServiceErrors.h"
#include "common/file/StreamReaderC.h"

PrefsLineReaderC::PrefsLineReaderC() : m_reader(nullptr), m_failed(false) {}

PrefsLineReaderC::~PrefsLineReaderC() {
    if (m_reader != nullptr) {
        m_reader->close();
        delete m_reader;
    }
}

bool PrefsLineReaderC::open(const FileNameC& name) {
    m_reader = StreamReaderC::openFile(name, true, nullptr, SHARE_READ, false);
    return m_reader != nullptr;
}

bool PrefsLineReaderC::next(std::string& line) {
    if (m_reader == nullptr || m_failed) {
        return false;
    }
    StringC text;
    const ErrorT rc = m_reader->readLine(text);
    if (rc == c_errTextEnd) {
        return false;
    }
    if (rc != 0) {
        m_failed = true;
        return false;
    }
    const UTF8T* bytes = text.utf8();
    line.assign(reinterpret_cast<const char*>(bytes), text.utf8Bytes());
    text.utf8Release(bytes);
    return true;
}
