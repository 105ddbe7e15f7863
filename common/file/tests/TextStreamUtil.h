// In-memory byte streams and a string-backed text reader for the text tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "common/file/InputStreamC.h"
#include "common/file/OutputStreamC.h"
#include "common/file/TextReaderC.h"
#include "common/string/api/StringC.h"

namespace filetest {

// Hands out data in pieces of at most m_piece bytes; fails (-1) once
// m_failAt bytes have been read, when that is set.
class BytesInputT : public InputStreamC {
public:
    explicit BytesInputT(std::string data, size_t piece = 1 << 20)
        : m_data(std::move(data)), m_piece(piece) {}
    FileXferT read(U8BitT* buf, FileXferT n) override {
        ++m_reads;
        if (m_failAt != std::string::npos && m_at >= m_failAt) {
            return -1;
        }
        size_t limit = std::min(m_data.size(), m_failAt);
        size_t take = std::min({static_cast<size_t>(n), m_piece, limit - m_at});
        std::memcpy(buf, m_data.data() + m_at, take);
        m_at += take;
        return static_cast<FileXferT>(take);
    }
    FileSizeT length() override { return static_cast<FileSizeT>(m_data.size()); }
    ErrorT close() override {
        ++m_closed;
        return 0;
    }

    std::string m_data;
    size_t m_piece;
    size_t m_at = 0;
    size_t m_failAt = std::string::npos;
    int m_closed = 0;
    int m_reads = 0;
};

// Collects what is written; fails every write with m_fail when that is set.
class BytesOutputT : public OutputStreamC {
public:
    ErrorT write(const U8BitT* buf, FileXferT n) override {
        if (m_fail != 0) {
            return m_fail;
        }
        m_data.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        return 0;
    }
    ErrorT flush() override {
        ++m_flushed;
        return 0;
    }
    ErrorT setLength(FileSizeT) override { return 0; }

    std::string m_data;
    ErrorT m_fail = 0;
    int m_flushed = 0;
};

// The line algorithms of TextReaderC over a plain text.
class StringReaderT : public TextReaderC {
public:
    explicit StringReaderT(const StringC& text) : m_rest(text) {}
    StringC* read(size_t maxCharacters) override {
        if (m_rest.isEmpty()) {
            return nullptr;
        }
        size_t n = std::min(maxCharacters, m_rest.length());
        StringC* out = new StringC(m_rest.head(n));
        m_rest = m_rest.substr(n);
        return out;
    }
    void unRead(StringC chars) override { m_rest = chars + m_rest; }

    StringC m_rest;
};

}  // namespace filetest
