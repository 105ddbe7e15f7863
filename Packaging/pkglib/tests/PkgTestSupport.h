// Helpers of the package library tests.
#pragma once

#include <string>
#include <vector>

#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/process/CommandLineC.h"
#include "common/testsupport/StringText.h"

namespace pkgtest {

using testsupport::s;
using testsupport::str;

// A stream holding bytes, rewound for reading.
inline void fill(UTF8MemoryStreamC& stream, const std::string& bytes) {
    (void)stream.setLength(0);
    (void)stream.seek(0, FROM_BEGINNING);
    (void)stream.write(reinterpret_cast<const U8BitT*>(bytes.data()),
                       static_cast<FileXferT>(bytes.size()));
    (void)stream.seek(0, FROM_BEGINNING);
}

// A command line of whole arguments.
inline CommandLineC command(const std::vector<std::string>& args) {
    StringArrayC array;
    for (const std::string& a : args) array.add(s(a));
    return CommandLineC(array);
}

// The bytes a memory stream holds.
inline std::string bytesOf(MemoryStreamC& stream) {
    size_t length = 0;
    const U8BitT* p = stream.getBuffer(&length);
    return p == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(p), length);
}

}  // namespace pkgtest
