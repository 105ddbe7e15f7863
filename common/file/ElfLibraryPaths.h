// What an ELF file makes the system take along when it runs or is loaded:
// the program interpreter the kernel starts (PT_INTERP), and what the
// loader reads in its dynamic entries (the libraries of DT_NEEDED, the
// audit libraries of DT_AUDIT and DT_DEPAUDIT, the search folders of
// DT_RPATH and DT_RUNPATH). Read the way they read it: through the program
// headers, never the section table; the dynamic entries at the loaded
// address of each dynamic segment up to their DT_NULL (the segment's sizes
// and file offset are not what the loader goes by), their texts through
// DT_STRTAB's loaded address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ElfLibraryPathsT {
    bool m_Elf = false;                       // the bytes start with the ELF magic
    std::vector<std::string> m_Interpreters;  // every PT_INTERP
    std::vector<std::string> m_Needed;        // every DT_NEEDED
    std::vector<std::string> m_Audit;         // every entry of DT_AUDIT, then of DT_DEPAUDIT
    std::vector<std::string> m_Folders;       // every entry of RPATH, then of RUNPATH
    std::string m_Problem;  // why a malformed file cannot be read; empty when fine
};

// Reads up to p_Size bytes at p_Offset into p_Into; the number read, fewer
// only where the file ends (or cannot be read).
typedef std::function<size_t(uint64_t p_Offset, void* p_Into, size_t p_Size)> ElfReadT;

// What the file p_Read reads names. A file that is not ELF names nothing;
// one whose headers, interpreter, dynamic entries or their texts cannot be
// read as the kernel and the loader read them (outside the file or its
// loaded segments, without their end) or exceed the bounds below gets
// m_Problem and names nothing. Every dynamic segment is read: glibc's
// loader takes the last, another loader may take the first. Everything
// read is bounded: at most 4096 program headers, 8 dynamic segments, 1 MiB
// of dynamic entries each, 64 RPATH and RUNPATH texts, 1024 DT_NEEDED,
// DT_AUDIT and DT_DEPAUDIT texts, 64 KiB per text.
ElfLibraryPathsT ElfLibraryPathsOf(const ElfReadT& p_Read);

// ElfLibraryPathsOf the file open at p_Fd, read with pread (its offset is
// left as it is).
ElfLibraryPathsT ElfLibraryPathsOfFile(int p_Fd);
