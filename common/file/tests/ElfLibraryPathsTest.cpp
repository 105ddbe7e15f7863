// What an ELF file names for the kernel and the loader, read from the test
// files' bytes; a file whose names cannot be read as they read them is
// refused with what is wrong, and names nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "common/file/ElfLibraryPaths.h"
#include "common/testsupport/ElfPatch.h"
#include "common/testsupport/LibraryFolderCopy.h"

namespace {

using namespace testsupport::elfpatch;

std::string bytesOf(const std::string& p_Path) {
    std::ifstream in(p_Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ElfLibraryPathsT pathsOf(const std::string& p_Bytes) {
    return ElfLibraryPathsOf([&](uint64_t p_Offset, void* p_Into, size_t p_Size) -> size_t {
        if (p_Offset >= p_Bytes.size()) return 0;
        const size_t n = std::min(p_Size, static_cast<size_t>(p_Bytes.size() - p_Offset));
        std::memcpy(p_Into, p_Bytes.data() + p_Offset, n);
        return n;
    });
}

// The offset of the first dynamic entry of p_Tag in the file; 0 for none.
size_t entryOf(const std::string& p_Bytes, uint64_t p_Tag) {
    const size_t dynamic = header(p_Bytes, c_ptDynamic);
    for (size_t at = get(p_Bytes, dynamic + 8, 8); at + 16 <= p_Bytes.size(); at += 16) {
        const uint64_t tag = get(p_Bytes, at, 8);
        if (tag == p_Tag) return at;
        if (tag == 0) return 0;
    }
    return 0;
}

// The loadable segment's header that holds p_Address; 0 for none.
size_t loadHolding(const std::string& p_Bytes, uint64_t p_Address) {
    const size_t table = get(p_Bytes, 32, 8);
    for (size_t i = 0; i < get(p_Bytes, 56, 2); ++i) {
        const size_t h = table + i * 56;
        const uint64_t start = get(p_Bytes, h + 16, 8);
        if (get(p_Bytes, h, 4) == 1 && p_Address >= start &&
            p_Address - start < get(p_Bytes, h + 40, 8)) {
            return h;
        }
    }
    return 0;
}

TEST(ElfLibraryPaths, WhatTheTestFilesName) {
    std::string module = bytesOf(FILE_TEST_RUNPATH_MODULE);
    const std::string placeholder = FILE_TEST_FOLDER_PLACEHOLDER;
    module.replace(module.find(placeholder), placeholder.size(),
                   std::string("/usr/lib:$ORIGIN").append(placeholder.size() - 16, '\0'));
    const ElfLibraryPathsT paths = pathsOf(module);
    EXPECT_TRUE(paths.m_Elf);
    EXPECT_EQ("", paths.m_Problem);
    EXPECT_EQ((std::vector<std::string>{"/usr/lib", "$ORIGIN"}), paths.m_Folders);
    ASSERT_FALSE(paths.m_Needed.empty());
    EXPECT_EQ("libfile_dynload_dep.so", paths.m_Needed[0]);
    EXPECT_TRUE(paths.m_Interpreters.empty());

    const std::string path = FILE_TEST_PATH_PLACEHOLDER;
    EXPECT_EQ(std::vector<std::string>{path},
              pathsOf(bytesOf(FILE_TEST_INTERP_PROGRAM)).m_Interpreters);
    EXPECT_EQ(std::vector<std::string>{path}, pathsOf(bytesOf(FILE_TEST_AUDIT_MODULE)).m_Audit);
    EXPECT_EQ(std::vector<std::string>{path}, pathsOf(bytesOf(FILE_TEST_DEPAUDIT_MODULE)).m_Audit);
    EXPECT_EQ(path, pathsOf(bytesOf(FILE_TEST_NEEDS_PATH_MODULE)).m_Needed.at(0));
    // Whatever the dynamic segment's size and offset say.
    for (const testsupport::ElfPatchE patch :
         {testsupport::CUT_DYNAMIC_SIZE, testsupport::DECOY_DYNAMIC_OFFSET,
          testsupport::DECOY_DYNAMIC_FIRST}) {
        std::string patched = module;
        ASSERT_TRUE(testsupport::patchElf(patched, patch));
        EXPECT_EQ(paths.m_Folders, pathsOf(patched).m_Folders) << patch;
    }
    EXPECT_FALSE(pathsOf("#!/bin/sh\necho not ELF\n").m_Elf);
}

TEST(ElfLibraryPaths, WhatCannotBeReadIsRefusedWithWords) {
    const std::string module = bytesOf(FILE_TEST_RUNPATH_MODULE);
    const size_t dynamic = header(module, c_ptDynamic);
    ASSERT_NE(0u, dynamic);
    const uint64_t address = get(module, dynamic + 16, 8);
    const size_t load = loadHolding(module, address);
    ASSERT_NE(0u, load);
    const size_t strtab = entryOf(module, 5);
    ASSERT_NE(0u, strtab);
    const size_t interp = header(bytesOf(FILE_TEST_INTERP_PROGRAM), 3);
    ASSERT_NE(0u, interp);
    const struct {
        const char* m_what;
        std::string m_from;
        std::function<void(std::string&)> m_change;
        std::string m_problem;
    } cases[] = {
        {"the dynamic segment outside every loaded one", module,
         [&](std::string& b) { put(b, dynamic + 16, 8, 0x7fff00000000ull); },
         "its dynamic segment lies in no loaded segment or beyond its end"},
        {"entries running into the end of their loaded segment", module,
         [&](std::string& b) {
             put(b, dynamic + 16, 8, get(b, load + 16, 8) + get(b, load + 40, 8) - 8);
         },
         "its dynamic entries have no end in their loaded segment"},
        {"a string table in no loaded segment", module,
         [&](std::string& b) { put(b, strtab + 8, 8, 0x7fff00000000ull); },
         "a text of its dynamic entries lies in no loaded segment, has no end there or is longer "
         "than 64 "
         "KiB"},
        {"an interpreter without its NUL", bytesOf(FILE_TEST_INTERP_PROGRAM),
         [&](std::string& b) { put(b, interp + 32, 8, 1); },
         "its program interpreter (PT_INTERP) cannot be read"},
        {"program headers cut off", module, [](std::string& b) { b.resize(100); },
         "its program headers lie beyond its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        std::string bytes = c.m_from;
        c.m_change(bytes);
        const ElfLibraryPathsT paths = pathsOf(bytes);
        EXPECT_TRUE(paths.m_Elf);
        EXPECT_EQ(c.m_problem, paths.m_Problem);
        EXPECT_TRUE(paths.m_Folders.empty() && paths.m_Needed.empty() &&
                    paths.m_Interpreters.empty());
    }
}

}  // namespace
