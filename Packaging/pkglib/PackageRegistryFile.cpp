/*
 * Locates, checks and reads installer registry files and hands their bytes to an XML parser. Parse
 * calls ReadTrusted, which opens the file once and does its checks and reads on that same
 * descriptor, then parses from memory. Folder paths start from one process-wide root string, and
 * the remaining helpers compare names without regard to case.
 */
#include "Packaging/pkglib/PackageRegistryFile.h"

#include <cctype>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file/FileNameC.h"
#include "common/process/MemoryStreamC.h"
#include "common/tracing/api/TraceClassC.h"
#include "common/xmlparse/wrapper/XmlParserC.h"
#include "common/xmlparse/wrapper/XmlReaderC.h"

namespace {

TraceClassC s_trcRegistry = {nullptr, "Packages/Registry"};

constexpr off_t c_maxRegistryBytes = 16 * 1024 * 1024;

// Kept inside a function so that it is constructed on first use, whichever static initialiser gets
// there first.
StringC& systemRoot() {
    static StringC s_root;
    return s_root;
}

// Copies by byte count and then gives the buffer back; utf8() and utf8Release() have to stay
// paired.
std::string bytesOf(const StringC& text) {
    const UTF8T* p = text.utf8();
    std::string out(reinterpret_cast<const char*>(p), text.utf8Bytes());
    text.utf8Release(p);
    return out;
}

}  // namespace

// Plain concatenation: root "/tmp/r" and "/var" give "/tmp/r/var", so folder must begin with a
// slash.
StringC PackageRegistryFile::SystemFolder(const char* folder) {
    return systemRoot() + StringC(folder, StringC::CC_UTF8);
}

void PackageRegistryFile::SetSystemRoot(const StringC& root) { systemRoot() = root; }

StringC PackageRegistryFile::Join(const StringC& folder, const char* name) {
    const StringC tail(name, StringC::CC_UTF8);
    // Avoids a doubled slash: "/a/" and "/a" both give "/a/x" for name "x". An empty folder gives
    // "/x", not a relative path.
    if (!folder.isEmpty() && folder[folder.length() - 1] == '/') return folder + tail;
    return folder + '/' + tail;
}

bool PackageRegistryFile::Is(const StringC& name, const char* text) {
    return name.equalCI(StringC(text, StringC::CC_ASCII));
}

StringC PackageRegistryFile::Attribute(const char* name, StringC* names, StringC* values, int count) {
    StringC value;
    for (int i = 0; i < count; ++i) {
        // The loop goes on after a match, which is what makes the last duplicate win.
        if (Is(names[i], name)) value = values[i];
    }
    return value;
}

bool PackageRegistryFile::IsReadable(const StringC& path) {
    return access(bytesOf(path).c_str(), R_OK) == 0;
}

bool PackageRegistryFile::ReadTrusted(const StringC& path, std::string& bytes) {
    bytes.clear();
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the regular-file test then rejects.
    // O_NOFOLLOW refuses a link only in the last path component.
    const int fd = open(bytesOf(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    const bool trusted = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         (st.st_uid == 0 || st.st_uid == geteuid()) &&
                         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && st.st_size <= c_maxRegistryBytes;
    if (!trusted) {
        if (fd >= 0) close(fd);
        s_trcRegistry("Registry file %S skipped: not a regular file of root or this user, "
                      "writable only by its owner\n",
                      ArgListC() << path);
        return false;
    }
    char chunk[65536];
    ssize_t n;
    // The size is checked again while reading because the file can grow after fstat. Stopping at
    // the limit leaves n positive and a read error leaves it at -1, so only reaching the end of
    // the file returns true.
    while ((n = read(fd, chunk, sizeof chunk)) > 0 &&
           bytes.size() + static_cast<size_t>(n) <= static_cast<size_t>(c_maxRegistryBytes)) {
        bytes.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return n == 0;
}

bool PackageRegistryFile::Parse(const StringC& path, XmlParserC& parser) {
    std::string bytes;
    if (!ReadTrusted(path, bytes)) return false;
    MemoryStreamC stream(reinterpret_cast<const U8BitT*>(bytes.data()), bytes.size());
    return XmlReaderC::readStream(stream, parser) == 0;
}

bool PackageRegistryFile::BaseNameIs(const FileNameC& path, const char* name) {
    const char* text = reinterpret_cast<const char*>(path.path.utf8());
    const size_t length = path.path.utf8Bytes();
    const size_t wanted = std::strlen(name);
    // The byte before the match must be a slash, so "/a/my.xml" does not match "y.xml"; a path
    // equal to the bare name is accepted.
    if (length < wanted || (length > wanted && text[length - wanted - 1] != '/')) return false;
    const char* base = text + (length - wanted);
    for (size_t i = 0; i < wanted; ++i) {
        if (std::tolower(static_cast<unsigned char>(base[i])) != std::tolower(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}
