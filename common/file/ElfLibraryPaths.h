// The library search folders an ELF file names for the system's loader
// (DT_RPATH and DT_RUNPATH of its dynamic segment), read the way the loader
// reads them: through the program headers, never the section table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ElfLibraryPathsT {
    bool m_Elf = false;                  // the bytes start with the ELF magic
    std::vector<std::string> m_Folders;  // every entry of RPATH, then of RUNPATH
    std::string m_Problem;               // why a malformed file cannot be read; empty when fine
};

// Reads up to p_Size bytes at p_Offset into p_Into; the number read, fewer
// only where the file ends (or cannot be read).
typedef std::function<size_t(uint64_t p_Offset, void* p_Into, size_t p_Size)> ElfReadT;

// The folders of the file p_Read reads. A file that is not ELF names none;
// one whose headers, dynamic segment or string table lie outside the file
// or do not have the sizes the loader requires, or exceed the bounds below,
// gets m_Problem and no folders. Everything read is bounded: at most 4096
// program headers, 1 MiB of dynamic entries, 64 RPATH and RUNPATH entries,
// 64 KiB per path text.
ElfLibraryPathsT ElfLibraryPathsOf(const ElfReadT& p_Read);

// ElfLibraryPathsOf the file open at p_Fd, read with pread (its offset is
// left as it is).
ElfLibraryPathsT ElfLibraryPathsOfFile(int p_Fd);
