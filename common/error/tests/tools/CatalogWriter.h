// Fixture tool: writes message catalogue files in the binary format the
// catalogue reader takes, and the byte patches that make them bad.
//
// Layout (integers unsigned, big-endian): "dorvacat", the entry count (4
// bytes), entries of set (2), length (2), number (4), offset (4), sorted by
// set and number, then the texts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace errtest {

struct CatalogEntryT {
    unsigned m_set;
    unsigned m_number;
    std::string m_text;  // one message-text record, bytes as stored
};

constexpr size_t c_catHeaderSize = 12;
constexpr size_t c_catEntrySize = 12;

inline void putBigEndian(std::string& bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
    }
}

// The file's bytes; entries are sorted as the reader requires.
inline std::string buildCatalog(std::vector<CatalogEntryT> entries) {
    std::sort(entries.begin(), entries.end(), [](const CatalogEntryT& a, const CatalogEntryT& b) {
        return a.m_set != b.m_set ? a.m_set < b.m_set : a.m_number < b.m_number;
    });
    std::string bytes("dorvacat");
    bytes.resize(c_catHeaderSize + c_catEntrySize * entries.size());
    putBigEndian(bytes, 8, static_cast<uint32_t>(entries.size()), 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        size_t at = c_catHeaderSize + c_catEntrySize * i;
        putBigEndian(bytes, at, entries[i].m_set, 2);
        putBigEndian(bytes, at + 2, static_cast<uint32_t>(entries[i].m_text.size()), 2);
        putBigEndian(bytes, at + 4, entries[i].m_number, 4);
        putBigEndian(bytes, at + 8, static_cast<uint32_t>(bytes.size()), 4);
        bytes += entries[i].m_text;
    }
    return bytes;
}

inline bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

inline bool writeCatalog(const std::string& path, const std::vector<CatalogEntryT>& entries) {
    return writeBytes(path, buildCatalog(entries));
}

// Patches of entry i (in sorted order) of built bytes.
inline void setEntryOffset(std::string& bytes, size_t i, uint32_t offset) {
    putBigEndian(bytes, c_catHeaderSize + c_catEntrySize * i + 8, offset, 4);
}
inline void setEntryLength(std::string& bytes, size_t i, uint32_t length) {
    putBigEndian(bytes, c_catHeaderSize + c_catEntrySize * i + 2, length, 2);
}
inline void setCount(std::string& bytes, uint32_t count) { putBigEndian(bytes, 8, count, 4); }

// A message-text record in the record form: 0x01, then the fields joined
// by 0x01.
inline std::string record(const std::vector<std::string>& fields) {
    std::string text(1, '\x01');
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            text += '\x01';
        }
        text += fields[i];
    }
    return text;
}

}  // namespace errtest
