// Changes to the program headers of a little-endian ELF64 file's bytes that
// the loader does not mind but a careless reader of the dynamic segment
// does: the segment's size cut to one entry, its file offset pointed at a
// decoy, a second dynamic segment before the real one. The loader reads the
// entries at the segment's loaded address up to DT_NULL, and takes the last
// dynamic segment.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

namespace elfpatch {

constexpr uint32_t c_ptDynamic = 2;
constexpr uint32_t c_ptNote = 4;

inline uint64_t get(const std::string& p_Bytes, size_t p_At, size_t p_Size) {
    uint64_t value = 0;
    for (size_t i = p_Size; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(p_Bytes[p_At + i]);
    return value;
}

inline void put(std::string& p_Bytes, size_t p_At, size_t p_Size, uint64_t p_Value) {
    for (size_t i = 0; i < p_Size; ++i)
        p_Bytes[p_At + i] = static_cast<char>((p_Value >> (8 * i)) & 0xff);
}

// The offset of the first program header of p_Type; 0 when there is none.
inline size_t header(const std::string& p_Bytes, uint32_t p_Type) {
    if (p_Bytes.size() < 64 ||
        p_Bytes.compare(0, 4,
                        "\x7f"
                        "ELF") != 0 ||
        p_Bytes[4] != 2 || p_Bytes[5] != 1) {
        return 0;
    }
    const size_t table = get(p_Bytes, 32, 8);
    const size_t count = get(p_Bytes, 56, 2);
    for (size_t i = 0; i < count && table + (i + 1) * 56 <= p_Bytes.size(); ++i) {
        if (get(p_Bytes, table + i * 56, 4) == p_Type) return table + i * 56;
    }
    return 0;
}

// The file offset and address of the dynamic segment's first DT_NULL entry.
inline bool terminator(const std::string& p_Bytes, size_t p_Dynamic, uint64_t& p_Offset,
                       uint64_t& p_Address) {
    const uint64_t offset = get(p_Bytes, p_Dynamic + 8, 8);
    for (uint64_t at = offset; at + 16 <= p_Bytes.size(); at += 16) {
        if (get(p_Bytes, at, 8) == 0) {
            p_Offset = at;
            p_Address = get(p_Bytes, p_Dynamic + 16, 8) + (at - offset);
            return true;
        }
    }
    return false;
}

}  // namespace elfpatch

enum ElfPatchE { CUT_DYNAMIC_SIZE, DECOY_DYNAMIC_OFFSET, DECOY_DYNAMIC_FIRST };

// p_Bytes changed as p_Patch says; false when the file has no dynamic
// segment (or, for a second one, no note header to turn into it).
inline bool patchElf(std::string& p_Bytes, ElfPatchE p_Patch) {
    using namespace elfpatch;
    const size_t dynamic = header(p_Bytes, c_ptDynamic);
    uint64_t nullOffset = 0, nullAddress = 0;
    if (dynamic == 0 || !terminator(p_Bytes, dynamic, nullOffset, nullAddress)) return false;
    if (p_Patch == CUT_DYNAMIC_SIZE) {
        put(p_Bytes, dynamic + 32, 8, 16);  // p_filesz
        put(p_Bytes, dynamic + 40, 8, 16);  // p_memsz
        return true;
    }
    if (p_Patch == DECOY_DYNAMIC_OFFSET) {
        put(p_Bytes, dynamic + 8, 8, nullOffset);
        return true;
    }
    const size_t note = header(p_Bytes, c_ptNote);
    if (note == 0) return false;
    // The decoy (an empty dynamic segment: the real one's DT_NULL) goes to
    // the earlier of the two headers, the real one to the later.
    const size_t first = note < dynamic ? note : dynamic;
    const size_t last = note < dynamic ? dynamic : note;
    const std::string real = p_Bytes.substr(dynamic, 56);
    p_Bytes.replace(last, 56, real);
    std::string decoy = real;
    put(decoy, 8, 8, nullOffset);
    put(decoy, 16, 8, nullAddress);
    put(decoy, 24, 8, nullAddress);
    put(decoy, 32, 8, 16);
    put(decoy, 40, 8, 16);
    p_Bytes.replace(first, 56, decoy);
    return true;
}

// p_From copied to p_To (mode 0755) with p_Patch; false when that failed.
inline bool copyPatched(const std::string& p_From, const std::string& p_To, ElfPatchE p_Patch) {
    std::ifstream in(p_From, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!patchElf(bytes, p_Patch)) return false;
    std::ofstream out(p_To, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush()) && chmod(p_To.c_str(), 0755) == 0;
}

}  // namespace testsupport
