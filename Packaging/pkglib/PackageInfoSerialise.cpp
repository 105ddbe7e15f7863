// The serialised record: type, name and version text, each a 16-bit byte
// count in machine order followed by that many UTF-8 bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/file/InputStreamC.h"
#include "common/file/OutputStreamC.h"
#include "common/string/api/UTF8C.h"

namespace {

void writeText(OutputStreamC& out, const StringC& text) {
    UTF8C bytes(text);
    const size_t total = bytes.bytes();
    const uint16_t length = static_cast<uint16_t>(total > 0xFFFF ? 0xFFFF : total);
    (void)out.write(reinterpret_cast<const U8BitT*>(&length), sizeof length);
    if (length > 0) {
        (void)out.write(reinterpret_cast<const U8BitT*>(bytes.value()), length);
    }
}

// Exactly n bytes, or false when the stream ends or fails first.
bool readFully(InputStreamC& in, char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        const FileXferT r = in.read(buf + got, static_cast<FileXferT>(n - got));
        if (r <= 0) {
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

bool readText(InputStreamC& in, StringC& text) {
    uint16_t length = 0;
    if (!readFully(in, reinterpret_cast<char*>(&length), sizeof length)) {
        return false;
    }
    std::string bytes(length, '\0');
    if (length > 0 && !readFully(in, &bytes[0], length)) {
        return false;
    }
    // A text cut at 65535 bytes may end inside a character.
    text = UTF8MemoryStreamC::Decode(bytes.data(), bytes.size());
    return true;
}

}  // namespace

ErrorT PackageInfoC::serialise(OutputStreamC& out) const {
    writeText(out, m_Type);
    writeText(out, m_Name);
    writeText(out, m_Version.asString(true));
    return 0;
}

PackageInfoC* PackageInfoC::NewFromSerialise(InputStreamC& in) {
    StringC type;
    if (!readText(in, type)) {
        return nullptr;
    }
    PackageInfoC* record = NewPackage(type);
    if (record == nullptr) {
        return nullptr;
    }
    StringC name;
    StringC version;
    if (!readText(in, name) || !readText(in, version)) {
        delete record;
        return nullptr;
    }
    record->m_Name = name;
    record->m_Version.setVersion(version, PackageVersionC::EVR);
    return record;
}
