#include "common/file/ElfLibraryPaths.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t c_maxHeaders = 4096;
constexpr uint64_t c_maxDynamic = 1u << 20;
constexpr size_t c_maxPathText = 64u << 10;
constexpr size_t c_maxPathEntries = 64;

constexpr uint32_t c_ptLoad = 1;
constexpr uint32_t c_ptDynamic = 2;
constexpr uint64_t c_dtNull = 0;
constexpr uint64_t c_dtStrtab = 5;
constexpr uint64_t c_dtStrsz = 10;
constexpr uint64_t c_dtRpath = 15;
constexpr uint64_t c_dtRunpath = 29;

struct SegmentT {
    uint64_t m_Offset;
    uint64_t m_Address;
    uint64_t m_Size;
};

// Reads the fields of one ELF class and byte order.
class ElfReaderT {
public:
    ElfReaderT(const ElfReadT& p_Read, bool p_Wide, bool p_Big)
        : m_Read(p_Read), m_Wide(p_Wide), m_Big(p_Big) {}

    bool wide() const { return m_Wide; }

    // The unsigned field of p_Size bytes at p_At of p_Bytes.
    uint64_t field(const unsigned char* p_Bytes, size_t p_At, size_t p_Size) const {
        uint64_t value = 0;
        for (size_t i = 0; i < p_Size; ++i) {
            const size_t at = m_Big ? p_At + i : p_At + p_Size - 1 - i;
            value = (value << 8) | p_Bytes[at];
        }
        return value;
    }
    // A word of the class: 8 bytes in ELF64, 4 in ELF32.
    uint64_t word(const unsigned char* p_Bytes, size_t p_At) const {
        return field(p_Bytes, p_At, m_Wide ? 8 : 4);
    }
    // Exactly p_Size bytes.
    bool read(uint64_t p_Offset, std::vector<unsigned char>& p_Into, size_t p_Size) const {
        return readSome(p_Offset, p_Into, p_Size) == p_Size;
    }
    // Up to p_Size bytes; p_Into holds what was read.
    size_t readSome(uint64_t p_Offset, std::vector<unsigned char>& p_Into, size_t p_Size) const {
        p_Into.assign(p_Size, 0);
        size_t got = p_Size == 0 ? 0 : m_Read(p_Offset, p_Into.data(), p_Size);
        if (got > p_Size) got = p_Size;
        p_Into.resize(got);
        return got;
    }

private:
    const ElfReadT& m_Read;
    bool m_Wide;
    bool m_Big;
};

struct LayoutT {
    std::vector<SegmentT> m_Loads;
    bool m_HasDynamic = false;
    SegmentT m_Dynamic = {0, 0, 0};
};

// The loadable segments and the dynamic segment, from the program headers.
std::string readLayout(const ElfReaderT& p_Elf, const unsigned char* p_Header, LayoutT& p_Layout) {
    const bool wide = p_Elf.wide();
    const uint64_t table = p_Elf.word(p_Header, wide ? 32 : 28);
    const uint64_t entrySize = p_Elf.field(p_Header, wide ? 54 : 42, 2);
    const uint64_t count = p_Elf.field(p_Header, wide ? 56 : 44, 2);
    if (count == 0) return "";
    if (count > c_maxHeaders) return "it has more than 4096 program headers";
    if (entrySize != (wide ? 56u : 32u)) return "its program headers do not have the size of its class";
    std::vector<unsigned char> headers;
    if (table > UINT64_MAX - count * entrySize ||
        !p_Elf.read(table, headers, static_cast<size_t>(count * entrySize))) {
        return "its program headers lie beyond its end";
    }
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* h = headers.data() + i * entrySize;
        const uint64_t type = p_Elf.field(h, 0, 4);
        SegmentT segment;
        segment.m_Offset = p_Elf.word(h, wide ? 8 : 4);
        segment.m_Address = p_Elf.word(h, wide ? 16 : 8);
        segment.m_Size = p_Elf.word(h, wide ? 32 : 16);
        if (type == c_ptLoad) {
            p_Layout.m_Loads.push_back(segment);
        } else if (type == c_ptDynamic && !p_Layout.m_HasDynamic) {
            p_Layout.m_HasDynamic = true;
            p_Layout.m_Dynamic = segment;
        }
    }
    return "";
}

// The file offset of the loaded address p_Address, found in the segment
// that holds it in the file; false when none does.
bool offsetOf(const LayoutT& p_Layout, uint64_t p_Address, uint64_t& p_Offset, uint64_t& p_Room) {
    for (const SegmentT& s : p_Layout.m_Loads) {
        if (p_Address >= s.m_Address && p_Address - s.m_Address < s.m_Size) {
            const uint64_t into = p_Address - s.m_Address;
            if (s.m_Offset > UINT64_MAX - into) return false;
            p_Offset = s.m_Offset + into;
            p_Room = s.m_Size - into;
            return true;
        }
    }
    return false;
}

void split(const std::string& p_Text, std::vector<std::string>& p_Into) {
    size_t start = 0;
    for (;;) {
        const size_t end = p_Text.find(':', start);
        p_Into.push_back(p_Text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

// The text at p_At of the string table; false when it has no end within
// the table or the bound.
bool readText(const ElfReaderT& p_Elf, uint64_t p_Table, uint64_t p_TableSize, uint64_t p_At,
              std::string& p_Text) {
    if (p_At >= p_TableSize || p_Table > UINT64_MAX - p_At) return false;
    uint64_t room = p_TableSize - p_At;
    if (room > c_maxPathText + 1) room = c_maxPathText + 1;
    std::vector<unsigned char> bytes;
    const size_t got = p_Elf.readSome(p_Table + p_At, bytes, static_cast<size_t>(room));
    for (size_t i = 0; i < got; ++i) {
        if (bytes[i] == 0) {
            p_Text.assign(reinterpret_cast<const char*>(bytes.data()), i);
            return true;
        }
    }
    return false;
}

std::string readPaths(const ElfReaderT& p_Elf, const LayoutT& p_Layout, std::vector<std::string>& p_Folders) {
    const size_t entrySize = p_Elf.wide() ? 16 : 8;
    uint64_t size = p_Layout.m_Dynamic.m_Size;
    if (size > c_maxDynamic) return "its dynamic segment is larger than 1 MiB";
    size -= size % entrySize;
    std::vector<unsigned char> dynamic;
    if (!p_Elf.read(p_Layout.m_Dynamic.m_Offset, dynamic, static_cast<size_t>(size))) {
        return "its dynamic segment lies beyond its end";
    }
    uint64_t strtab = 0, strsz = UINT64_MAX;
    bool hasStrtab = false;
    std::vector<uint64_t> rpath, runpath;
    for (size_t at = 0; at + entrySize <= dynamic.size(); at += entrySize) {
        const uint64_t tag = p_Elf.word(dynamic.data(), at);
        const uint64_t value = p_Elf.word(dynamic.data(), at + entrySize / 2);
        if (tag == c_dtNull) break;
        if (tag == c_dtStrtab) {
            strtab = value;
            hasStrtab = true;
        } else if (tag == c_dtStrsz) {
            strsz = value;
        } else if (tag == c_dtRpath) {
            rpath.push_back(value);
        } else if (tag == c_dtRunpath) {
            runpath.push_back(value);
        }
    }
    if (rpath.empty() && runpath.empty()) return "";
    if (rpath.size() + runpath.size() > c_maxPathEntries) return "it names more than 64 library paths";
    uint64_t table = 0, room = 0;
    if (!hasStrtab || !offsetOf(p_Layout, strtab, table, room)) {
        return "its dynamic string table lies in no loaded segment";
    }
    if (strsz > room) strsz = room;
    for (const std::vector<uint64_t>* list : {&rpath, &runpath}) {
        for (uint64_t at : *list) {
            std::string text;
            if (!readText(p_Elf, table, strsz, at, text)) {
                return "its library path lies outside its string table or is longer than 64 KiB";
            }
            split(text, p_Folders);
        }
    }
    return "";
}

}  // namespace

ElfLibraryPathsT ElfLibraryPathsOf(const ElfReadT& p_Read) {
    ElfLibraryPathsT result;
    unsigned char header[64] = {};
    if (p_Read(0, header, 16) != 16 || header[0] != 0x7f || header[1] != 'E' || header[2] != 'L' ||
        header[3] != 'F') {
        return result;
    }
    result.m_Elf = true;
    const bool wide = header[4] == 2;
    if ((header[4] != 1 && !wide) || (header[5] != 1 && header[5] != 2)) {
        result.m_Problem = "it is an ELF file of an unknown class or byte order";
        return result;
    }
    const size_t headerSize = wide ? 64 : 52;
    if (p_Read(0, header, headerSize) != headerSize) {
        result.m_Problem = "its ELF header is cut short";
        return result;
    }
    const ElfReaderT elf(p_Read, wide, header[5] == 2);
    LayoutT layout;
    result.m_Problem = readLayout(elf, header, layout);
    if (result.m_Problem.empty() && layout.m_HasDynamic) {
        result.m_Problem = readPaths(elf, layout, result.m_Folders);
    }
    if (!result.m_Problem.empty()) result.m_Folders.clear();
    return result;
}

ElfLibraryPathsT ElfLibraryPathsOfFile(int p_Fd) {
    return ElfLibraryPathsOf([p_Fd](uint64_t p_Offset, void* p_Into, size_t p_Size) -> size_t {
        size_t done = 0;
        while (done < p_Size && p_Offset + done <= static_cast<uint64_t>(INT64_MAX)) {
            const ssize_t n = pread(p_Fd, static_cast<char*>(p_Into) + done, p_Size - done,
                                    static_cast<off_t>(p_Offset + done));
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
        return done;
    });
}
