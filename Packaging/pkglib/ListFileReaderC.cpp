#include "Packaging/pkglib/ListFileReaderC.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t c_pieceBytes = 65536;

}  // namespace

ListFileReaderC::ListFileReaderC()
    : m_Fd(-1), m_Start(0), m_End(0), m_AtEnd(true), m_Failed(false) {}

ListFileReaderC::~ListFileReaderC() { close(); }

bool ListFileReaderC::open(const char* path) {
    close();
    m_Fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    m_AtEnd = m_Fd < 0;
    return m_Fd >= 0;
}

void ListFileReaderC::close() {
    if (m_Fd >= 0) (void)::close(m_Fd);
    m_Fd = -1;
    m_Start = 0;
    m_End = 0;
    m_AtEnd = true;
    m_Failed = false;
}

bool ListFileReaderC::fill() {
    if (m_Start > 0) {
        std::memmove(m_Buffer.data(), m_Buffer.data() + m_Start, m_End - m_Start);
        m_End -= m_Start;
        m_Start = 0;
    }
    if (m_End == m_Buffer.size()) m_Buffer.resize(m_Buffer.empty() ? c_pieceBytes : 2 * m_Buffer.size());
    for (;;) {
        const ssize_t got = read(m_Fd, m_Buffer.data() + m_End, m_Buffer.size() - m_End);
        if (got > 0) {
            m_End += static_cast<size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        m_Failed = got < 0;
        m_AtEnd = true;
        return false;
    }
}

bool ListFileReaderC::nextLine(const char*& bytes, size_t& length) {
    for (;;) {
        const char* start = m_Buffer.data() + m_Start;
        const void* newline = m_Start < m_End ? std::memchr(start, '\n', m_End - m_Start) : nullptr;
        if (newline != nullptr) {
            bytes = start;
            length = static_cast<size_t>(static_cast<const char*>(newline) - start);
            m_Start += length + 1;
            return true;
        }
        if (m_AtEnd || !fill()) break;
    }
    if (m_Failed || m_Start == m_End) return false;
    bytes = m_Buffer.data() + m_Start;
    length = m_End - m_Start;
    m_Start = m_End;
    return true;
}
