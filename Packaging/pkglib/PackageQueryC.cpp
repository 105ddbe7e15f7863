/*
 * Runs a package query command, decides from its streams and exit code whether the package is
 * recorded, and cuts the output into fields or paths. FillFileList drives the path side: Run
 * executes the command and rewinds its output, then AddPaths feeds each line to the caller's
 * filter. FieldsC holds pointers into the caller's line instead of copies, so text is decoded only
 * for the fields that are asked for.
 */
#include "Packaging/pkglib/PackageQueryC.h"

#include <climits>
#include <cstring>

#include <utf8.h>

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/process/CommandLineC.h"
#include "common/process/MemoryStreamC.h"

namespace {

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Encoding is judged on the untrimmed line, so one stray ISO-8859-1 byte in any field changes how
// text() decodes all of them.
void PackageQueryC::FieldsC::cut(const char* bytes, size_t length, char separator) {
    m_Utf8 = utf8::is_valid(bytes, bytes + length);
    m_Fields.clear();
    size_t start = 0;
    // The loop runs one step past the last byte so that the end of the line closes the final
    // field. With ';' as separator, "a; b ;" gives "a", "b" and "", and an empty line gives one
    // empty field.
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && bytes[i] != separator) {
            continue;
        }
        size_t b = start;
        size_t e = i;
        while (b < e && isWhite(bytes[b])) {
            ++b;
        }
        while (e > b && isWhite(bytes[e - 1])) {
            --e;
        }
        m_Fields.push_back(FieldT{bytes + b, e - b});
        start = i + 1;
    }
}

StringC PackageQueryC::FieldsC::text(size_t i) const {
    const FieldT& f = m_Fields[i];
    if (f.m_Length == 0) {
        return StringC();
    }
    return StringC(f.m_Bytes, f.m_Length, m_Utf8 ? StringC::CC_VALID_UTF8 : StringC::CC_LATIN1);
}

bool PackageQueryC::FieldsC::is(size_t i, const char* text, bool ignoreCase) const {
    const FieldT& f = m_Fields[i];
    if (std::strlen(text) != f.m_Length) {
        return false;
    }
    for (size_t k = 0; k < f.m_Length; ++k) {
        const char a = ignoreCase ? lowerAscii(f.m_Bytes[k]) : f.m_Bytes[k];
        const char b = ignoreCase ? lowerAscii(text[k]) : text[k];
        if (a != b) {
            return false;
        }
    }
    return true;
}

void PackageQueryC::AddPaths(MemoryStreamC& stream, PackageInfoC& record, PathFilterT filter) {
    const char* line = nullptr;
    size_t length = 0;
    while (UTF8MemoryStreamC::ReadLineBytes(stream, line, length)) {
        // The emptiness of the list is tested anew for each line, so a filter can tell lines
        // before the first added path from later ones without keeping state.
        const PathLineT kind = filter(line, length, record.m_FileList.size() == 0);
        if (kind == PATH_STOP) {
            break;
        }
        if (kind == PATH_ADD) {
            record.addFileList(UTF8MemoryStreamC::Decode(line, length));
        }
    }
}

ErrorT PackageQueryC::FillFileList(PackageInfoC& record, const StringArrayC*& list,
                                   CommandLineC& cmdLine, const char* notInstalled,
                                   PathFilterT filter) {
    // Set before anything can fail, so the caller has a valid list pointer on every return.
    list = &record.m_FileList;
    if (record.isFileListComplete()) {
        return 0;
    }
    record.startFileList();
    MemoryStreamC out(1024);
    unsigned long exitCode = 0;
    const ErrorT result = Run(cmdLine, exitCode, out, notInstalled);
    if (failed(result)) {
        return result;
    }
    AddPaths(out, record, filter);
    record.endFileList();
    return 0;
}

bool PackageQueryC::Contains(const char* bytes, size_t length, const char* text) {
    const size_t n = std::strlen(text);
    // memmem finds an empty text everywhere; without this test an empty notInstalled would turn
    // every query into "not installed".
    if (n == 0 || bytes == nullptr || length < n) {
        return false;
    }
    return memmem(bytes, length, text, n) != nullptr;
}

bool PackageQueryC::Contains(MemoryStreamC& stream, const char* text) {
    size_t length = 0;
    const U8BitT* bytes = stream.getBuffer(&length);
    return Contains(reinterpret_cast<const char*>(bytes), length, text);
}

bool PackageQueryC::FirstLineContains(MemoryStreamC& stream, const char* text) {
    // Reading a line moves the stream, so the position is saved and put back for the caller who
    // still has to read the output.
    const FileSizeT position = stream.currentPosition;
    stream.currentPosition = 0;
    const char* line = nullptr;
    size_t length = 0;
    const bool found =
        UTF8MemoryStreamC::ReadLineBytes(stream, line, length) && Contains(line, length, text);
    stream.currentPosition = position;
    return found;
}

long PackageQueryC::LeadingNumber(const char* bytes, size_t length) {
    long value = 0;
    for (size_t i = 0; i < length && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        // Stops before value * 10 + 9 could exceed LONG_MAX, returning the digits taken so far.
        // "4096 kB" gives 4096, ending at the blank.
        if (value > (LONG_MAX - 9) / 10) {
            break;
        }
        value = value * 10 + (bytes[i] - '0');
    }
    return value;
}

ErrorT PackageQueryC::Run(CommandLineC& cmdLine, unsigned long& exitCode, MemoryStreamC& out,
                          const char* notInstalled) {
    UTF8MemoryStreamC errors;
    const ErrorT ran = PackageUtilC::ExternalCommand(cmdLine, exitCode, &out, &errors);
    if (failed(ran)) {
        return ran;
    }
    // Standard error is searched whatever the exit code, so the notInstalled text there wins even
    // over an exit code of 0.
    if (Contains(errors, notInstalled)) {
        return c_errPkgNotInstalled;
    }
    (void)out.seek(0, FROM_BEGINNING);
    if (exitCode != 0) {
        // Only the first line counts here, as later output may contain the same words as ordinary
        // data.
        if (FirstLineContains(out, notInstalled)) {
            return c_errPkgNotInstalled;
        }
        ArgListC args;
        args << cmdLine.ToString(CommandLineC::Default) << static_cast<int>(exitCode);
        return PkgError(c_errPkgQueryFailed, args);
    }
    return 0;
}
