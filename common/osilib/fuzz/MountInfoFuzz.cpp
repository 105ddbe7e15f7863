// Fuzzes the reader of a line of the kernel's table of mounts. Checks that
// a line it reads gives a mount point and a type, and that a line made
// again from what it read (escaped as the kernel escapes) reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/osilib/OsiMountInfo.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

std::string escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            const unsigned char u = static_cast<unsigned char>(c);
            out += '\\';
            out += static_cast<char>('0' + ((u >> 6) & 7));
            out += static_cast<char>('0' + ((u >> 3) & 7));
            out += static_cast<char>('0' + (u & 7));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    OsiMountInfoT mount;
    if (!OsiParseMountInfoLine(line, mount)) return 0;
    check(!mount.m_MountPoint.empty() && !mount.m_Type.empty());
    if (mount.m_Type.find_first_of(" \n") != std::string::npos || mount.m_Source.empty()) return 0;
    const std::string again = std::to_string(mount.m_MountId) + " 1 " + std::to_string(mount.m_Major) + ":" +
                              std::to_string(mount.m_Minor) + " / " + escape(mount.m_MountPoint) + " rw - " +
                              mount.m_Type + " " + escape(mount.m_Source) + " rw";
    OsiMountInfoT back;
    check(OsiParseMountInfoLine(again, back));
    check(back.m_MountId == mount.m_MountId && back.m_Major == mount.m_Major && back.m_Minor == mount.m_Minor &&
          back.m_MountPoint == mount.m_MountPoint && back.m_Type == mount.m_Type &&
          back.m_Source == mount.m_Source);
    return 0;
}
