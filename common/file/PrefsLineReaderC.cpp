#include "common/file/PrefsLineReaderC.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/file/FileNameC.h"
#include "common/file/FileServiceErrors.h"
#include "common/file/FileServiceI.h"
#include "common/file/FileStreamC.h"
#include "common/file/IOStreamC.h"
#include "common/file/StreamReaderC.h"

namespace {

constexpr size_t c_block = 4096;

bool startsWith(const std::string& bytes, const char* mark, size_t n) {
    return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
}

bool isUtf16Mark(const std::string& bytes) {
    return startsWith(bytes, "\xFF\xFE", 2) || startsWith(bytes, "\xFE\xFF", 2);
}

void appendText(const char* bytes, size_t n, std::string& line) {
    const StringC text(bytes, n, StringC::CC_SYS8);
    const UTF8T* utf8 = text.utf8();
    line.append(reinterpret_cast<const char*>(utf8), text.utf8Bytes());
    text.utf8Release(utf8);
}

}  // namespace

PrefsLineReaderC::PrefsLineReaderC()
    : m_file(nullptr), m_reader(nullptr), m_at(0), m_atStart(true), m_end(false),
      m_firstLine(true), m_failed(false) {}

PrefsLineReaderC::~PrefsLineReaderC() {
    if (m_reader != nullptr) {
        m_reader->close();
        delete m_reader;
    }
    if (m_file != nullptr) {
        m_file->close();
        delete m_file;
    }
}

bool PrefsLineReaderC::open(const FileNameC& name) {
    m_file = FileService()->openFile(name, FMODE_OPEN, FACCESS_READ, SHARE_READ, false);
    return m_file != nullptr;
}

bool PrefsLineReaderC::open(int p_Fd) {
    const int fd = fcntl(p_Fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return false;
    }
    m_file = new FileStreamC(fd, FMODE_OPEN, FACCESS_READ, SHARE_READ);
    return true;
}

bool PrefsLineReaderC::fill() {
    if (m_end || m_failed || m_file == nullptr) {
        return false;
    }
    if (m_at > 0) {
        m_buffer.erase(0, m_at);
        m_at = 0;
    }
    const size_t had = m_buffer.size();
    m_buffer.resize(had + c_block);
    const FileXferT got = m_file->read(&m_buffer[had], static_cast<FileXferT>(c_block));
    m_buffer.resize(had + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got < 0) {
        m_failed = true;
    } else if (got == 0) {
        m_end = true;
    }
    return got > 0;
}

bool PrefsLineReaderC::next(std::string& line) {
    if (m_failed) {
        return false;
    }
    if (m_atStart) {
        m_atStart = false;
        while (m_buffer.size() < 2 && fill()) {
        }
        if (isUtf16Mark(m_buffer)) {
            if (m_file->seek(0, FROM_BEGINNING) != 0) {
                m_failed = true;
                return false;
            }
            m_buffer.clear();
            m_reader = new StreamReaderC(m_file, true, nullptr, true);
            m_file = nullptr;
        }
    }
    return m_reader != nullptr ? nextDecoded(line) : nextBytes(line);
}

bool PrefsLineReaderC::nextDecoded(std::string& line) {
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
    m_raw = line;
    m_raw += '\n';
    return true;
}

bool PrefsLineReaderC::nextBytes(std::string& line) {
    // Bytes after m_at already searched for a line break; a CR at the end of
    // what has been read may be the first half of CR LF.
    size_t searched = 0;
    size_t brk = std::string::npos;
    for (;;) {
        brk = m_buffer.find_first_of("\r\n", m_at + searched);
        const bool settled =
            brk != std::string::npos && (m_buffer[brk] == '\n' || brk + 1 < m_buffer.size());
        if (settled) {
            break;
        }
        searched = (brk != std::string::npos ? brk : m_buffer.size()) - m_at;
        if (!fill()) {
            break;
        }
    }
    if (m_failed || m_at >= m_buffer.size()) {
        return false;
    }
    const size_t end = brk != std::string::npos ? brk : m_buffer.size();
    size_t after = end;
    if (brk != std::string::npos) {
        after = brk + 1;
        if (m_buffer[brk] == '\r' && after < m_buffer.size() && m_buffer[after] == '\n') {
            ++after;
        }
    }
    size_t textFrom = m_at;
    if (m_firstLine && end - m_at >= 3 && m_buffer.compare(m_at, 3, "\xEF\xBB\xBF") == 0) {
        textFrom += 3;
    }
    m_firstLine = false;
    line.clear();
    appendText(m_buffer.data() + textFrom, end - textFrom, line);
    m_raw.assign(m_buffer, m_at, after - m_at);
    m_at = after;
    return true;
}
