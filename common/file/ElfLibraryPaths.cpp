#include "common/file/ElfLibraryPaths.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t c_maxHeaders = 4096;
constexpr size_t c_maxDynamics = 8;
constexpr uint64_t c_maxDynamic = 1u << 20;
constexpr size_t c_maxText = 64u << 10;
constexpr size_t c_maxFolderTexts = 64;
constexpr size_t c_maxLibraryTexts = 1024;
// The kernel reads an interpreter's name of 2 to PATH_MAX bytes.
constexpr uint64_t c_maxInterpreter = 4096;

constexpr uint32_t c_ptLoad = 1;
constexpr uint32_t c_ptDynamic = 2;
constexpr uint32_t c_ptInterp = 3;
constexpr uint64_t c_dtNull = 0;
constexpr uint64_t c_dtNeeded = 1;
constexpr uint64_t c_dtStrtab = 5;
constexpr uint64_t c_dtRpath = 15;
constexpr uint64_t c_dtRunpath = 29;
constexpr uint64_t c_dtDepaudit = 0x6ffffefb;
constexpr uint64_t c_dtAudit = 0x6ffffefc;

struct SegmentT {
    uint64_t m_Offset;
    uint64_t m_Address;
    uint64_t m_FileSize;
    uint64_t m_MemorySize;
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
    std::vector<SegmentT> m_Dynamics;
    std::vector<SegmentT> m_Interpreters;
};

// The loadable, dynamic and interpreter segments, from the program headers.
std::string readLayout(const ElfReaderT& p_Elf, const unsigned char* p_Header, LayoutT& p_Layout) {
    const bool wide = p_Elf.wide();
    const uint64_t table = p_Elf.word(p_Header, wide ? 32 : 28);
    const uint64_t entrySize = p_Elf.field(p_Header, wide ? 54 : 42, 2);
    const uint64_t count = p_Elf.field(p_Header, wide ? 56 : 44, 2);
    if (count == 0) return "";
    if (count > c_maxHeaders) return "it has more than 4096 program headers";
    if (entrySize != (wide ? 56u : 32u))
        return "its program headers do not have the size of its class";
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
        segment.m_FileSize = p_Elf.word(h, wide ? 32 : 16);
        segment.m_MemorySize = p_Elf.word(h, wide ? 40 : 20);
        if (type == c_ptLoad) p_Layout.m_Loads.push_back(segment);
        if (type == c_ptDynamic) p_Layout.m_Dynamics.push_back(segment);
        if (type == c_ptInterp) p_Layout.m_Interpreters.push_back(segment);
    }
    if (p_Layout.m_Dynamics.size() > c_maxDynamics) return "it has more than 8 dynamic segments";
    return "";
}

// The loaded image as the loader maps it: each loadable segment holds its
// file bytes, then zeros up to its size in memory.
class ImageT {
public:
    ImageT(const ElfReaderT& p_Elf, const LayoutT& p_Layout) : m_Elf(p_Elf), m_Layout(p_Layout) {}

    // Up to p_Size bytes of the image from p_Address to the end of the
    // segment that holds it; false when no segment holds p_Address.
    bool read(uint64_t p_Address, size_t p_Size, std::vector<unsigned char>& p_Into) const {
        for (const SegmentT& s : m_Layout.m_Loads) {
            if (p_Address < s.m_Address || p_Address - s.m_Address >= s.m_MemorySize) continue;
            const uint64_t into = p_Address - s.m_Address;
            const uint64_t room = s.m_MemorySize - into;
            const size_t size = room < p_Size ? static_cast<size_t>(room) : p_Size;
            const uint64_t fileSize = s.m_FileSize < s.m_MemorySize ? s.m_FileSize : s.m_MemorySize;
            const uint64_t inFile = into < fileSize ? fileSize - into : 0;
            const size_t fromFile = inFile < size ? static_cast<size_t>(inFile) : size;
            if (fromFile > 0 && (s.m_Offset > UINT64_MAX - into ||
                                 !m_Elf.read(s.m_Offset + into, p_Into, fromFile))) {
                return false;
            }
            if (fromFile == 0) p_Into.clear();
            p_Into.resize(size, 0);
            return true;
        }
        return false;
    }

private:
    const ElfReaderT& m_Elf;
    const LayoutT& m_Layout;
};

void split(const std::string& p_Text, std::vector<std::string>& p_Into) {
    size_t start = 0;
    for (;;) {
        const size_t end = p_Text.find(':', start);
        p_Into.push_back(p_Text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

// The text at p_Address of the image; false when it has no end within its
// segment or the bound.
bool readText(const ImageT& p_Image, uint64_t p_Address, std::string& p_Text) {
    std::vector<unsigned char> bytes;
    for (size_t size : {size_t(256), c_maxText + 1}) {
        if (!p_Image.read(p_Address, size, bytes)) return false;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == 0) {
                p_Text.assign(reinterpret_cast<const char*>(bytes.data()), i);
                return true;
            }
        }
        if (bytes.size() < size) return false;
    }
    return false;
}

struct EntriesT {
    bool m_HasStrtab = false;
    uint64_t m_Strtab = 0;  // the loader takes the last DT_STRTAB
    std::vector<uint64_t> m_Needed, m_Audit, m_Depaudit, m_Rpath, m_Runpath;
};

// The entries of the dynamic segment p_Dynamic, read at its loaded address
// up to DT_NULL as the loader reads them (its first 4 KiB, then up to the
// bound, within the loaded segment that holds them).
std::string readEntries(const ElfReaderT& p_Elf, const ImageT& p_Image, const SegmentT& p_Dynamic,
                        EntriesT& p_Entries) {
    const size_t entrySize = p_Elf.wide() ? 16 : 8;
    std::vector<unsigned char> dynamic;
    for (size_t size : {size_t(4096), static_cast<size_t>(c_maxDynamic)}) {
        if (!p_Image.read(p_Dynamic.m_Address, size, dynamic)) {
            return "its dynamic segment lies in no loaded segment or beyond its end";
        }
        p_Entries = EntriesT();
        for (size_t at = 0; at + entrySize <= dynamic.size(); at += entrySize) {
            const uint64_t tag = p_Elf.word(dynamic.data(), at);
            const uint64_t value = p_Elf.word(dynamic.data(), at + entrySize / 2);
            if (tag == c_dtNull) return "";
            if (tag == c_dtStrtab) {
                p_Entries.m_Strtab = value;
                p_Entries.m_HasStrtab = true;
            }
            if (tag == c_dtNeeded) p_Entries.m_Needed.push_back(value);
            if (tag == c_dtAudit) p_Entries.m_Audit.push_back(value);
            if (tag == c_dtDepaudit) p_Entries.m_Depaudit.push_back(value);
            if (tag == c_dtRpath) p_Entries.m_Rpath.push_back(value);
            if (tag == c_dtRunpath) p_Entries.m_Runpath.push_back(value);
        }
        if (dynamic.size() < size) return "its dynamic entries have no end in their loaded segment";
    }
    return "its dynamic entries exceed 1 MiB";
}

// The texts p_At of the string table at p_Strtab, split at ':' when
// p_Split, appended to p_Into.
std::string readTexts(const ImageT& p_Image, uint64_t p_Strtab, const std::vector<uint64_t>& p_At,
                      bool p_Split, std::vector<std::string>& p_Into) {
    for (uint64_t at : p_At) {
        std::string text;
        if (p_Strtab > UINT64_MAX - at || !readText(p_Image, p_Strtab + at, text)) {
            return "a text of its dynamic entries lies in no loaded segment, has no end there or "
                   "is longer "
                   "than 64 KiB";
        }
        if (p_Split) {
            split(text, p_Into);
        } else {
            p_Into.push_back(text);
        }
    }
    return "";
}

std::string readDynamic(const ElfReaderT& p_Elf, const ImageT& p_Image, const SegmentT& p_Dynamic,
                        ElfLibraryPathsT& p_Result) {
    EntriesT entries;
    std::string problem = readEntries(p_Elf, p_Image, p_Dynamic, entries);
    if (!problem.empty()) return problem;
    const size_t folders = entries.m_Rpath.size() + entries.m_Runpath.size();
    const size_t libraries =
        entries.m_Needed.size() + entries.m_Audit.size() + entries.m_Depaudit.size();
    if (folders == 0 && libraries == 0) return "";
    if (folders > c_maxFolderTexts) return "it names more than 64 library paths";
    if (libraries > c_maxLibraryTexts) return "it names more than 1024 libraries";
    if (!entries.m_HasStrtab) return "it names libraries but has no dynamic string table";
    const uint64_t table = entries.m_Strtab;
    const struct {
        const std::vector<uint64_t>& m_At;
        bool m_Split;
        std::vector<std::string>& m_Into;
    } lists[] = {{entries.m_Needed, false, p_Result.m_Needed},
                 {entries.m_Audit, true, p_Result.m_Audit},
                 {entries.m_Depaudit, true, p_Result.m_Audit},
                 {entries.m_Rpath, true, p_Result.m_Folders},
                 {entries.m_Runpath, true, p_Result.m_Folders}};
    for (const auto& list : lists) {
        problem = readTexts(p_Image, table, list.m_At, list.m_Split, list.m_Into);
        if (!problem.empty()) return problem;
    }
    return "";
}

// The interpreter's name as the kernel reads it: the segment's bytes from
// its file offset, 2 to 4096 of them, the last a NUL.
std::string readInterpreter(const ElfReaderT& p_Elf, const SegmentT& p_Interp,
                            ElfLibraryPathsT& p_Result) {
    std::vector<unsigned char> bytes;
    if (p_Interp.m_FileSize < 2 || p_Interp.m_FileSize > c_maxInterpreter ||
        !p_Elf.read(p_Interp.m_Offset, bytes, static_cast<size_t>(p_Interp.m_FileSize)) ||
        bytes.back() != 0) {
        return "its program interpreter (PT_INTERP) cannot be read";
    }
    p_Result.m_Interpreters.emplace_back(reinterpret_cast<const char*>(bytes.data()));
    return "";
}

std::string readNames(const ElfReaderT& p_Elf, const LayoutT& p_Layout,
                      ElfLibraryPathsT& p_Result) {
    for (const SegmentT& interp : p_Layout.m_Interpreters) {
        const std::string problem = readInterpreter(p_Elf, interp, p_Result);
        if (!problem.empty()) return problem;
    }
    const ImageT image(p_Elf, p_Layout);
    for (const SegmentT& dynamic : p_Layout.m_Dynamics) {
        const std::string problem = readDynamic(p_Elf, image, dynamic, p_Result);
        if (!problem.empty()) return problem;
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
    if (result.m_Problem.empty()) result.m_Problem = readNames(elf, layout, result);
    if (!result.m_Problem.empty()) {
        const bool elfFile = result.m_Elf;
        const std::string problem = result.m_Problem;
        result = ElfLibraryPathsT();
        result.m_Elf = elfFile;
        result.m_Problem = problem;
    }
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
