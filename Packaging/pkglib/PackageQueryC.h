// PackageQueryC: what the rpm and dpkg-query readers share: running a
// package query and judging its answer, and cutting output lines into
// fields.
#pragma once

#include <cstddef>
#include <vector>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class CommandLineC;
class MemoryStreamC;
class PackageInfoC;
class StringArrayC;

class PackageQueryC {
public:
    // The byte that separates the fields of a listing record: it cannot
    // occur in a package's texts, unlike ';' or '%'.
    static constexpr char c_FieldSeparator = '\x1f';

    // One field of a line: its bytes, trimmed of blanks, tabs, CR and LF.
    struct FieldT {
        const char* m_Bytes;
        size_t m_Length;
    };

    // A line cut at separator into trimmed fields (empty ones kept), and
    // decoded on request in the line's own encoding: UTF-8 when the whole
    // line is valid UTF-8, else ISO-8859-1.
    class FieldsC {
    public:
        FieldsC() : m_Utf8(true) {}
        // Cuts bytes; the bytes must outlive the object.
        FieldsC(const char* bytes, size_t length, char separator) { cut(bytes, length, separator); }
        void cut(const char* bytes, size_t length, char separator);
        size_t size() const { return m_Fields.size(); }
        const FieldT& raw(size_t i) const { return m_Fields[i]; }
        StringC text(size_t i) const;
        // Whether field i holds exactly text (NUL-terminated), optionally
        // ignoring ASCII letter case.
        bool is(size_t i, const char* text, bool ignoreCase) const;

    private:
        std::vector<FieldT> m_Fields;
        bool m_Utf8;
    };

    // Runs the query with its standard output into out and its standard
    // error captured. 0xE1AA0064 (nothing recorded) when an error line, or
    // after a non-zero exit the first output line, holds notInstalled;
    // 0xE1AA0065 (recorded with the command text and exit code) for another
    // non-zero exit; the failure of running it, unchanged. After 0 and
    // 0xE1AA0065 out is rewound.
    static ErrorT Run(CommandLineC& cmdLine, unsigned long& exitCode, MemoryStreamC& out,
                      const char* notInstalled);

    // What a line of a path listing is.
    enum PathLineT { PATH_ADD, PATH_SKIP, PATH_STOP };
    typedef PathLineT (*PathFilterT)(const char* line, size_t length, bool listEmpty);
    // Adds the lines of stream (from its position) that filter takes to the
    // file list of record.
    static void AddPaths(MemoryStreamC& stream, PackageInfoC& record, PathFilterT filter);
    // The getFileList of a query tool: list points at the record's list;
    // unless it is complete, it is emptied and filled from the lines of
    // cmdLine's output that filter takes (run as Run does) and marked
    // complete. A failure leaves it empty and unmarked.
    static ErrorT FillFileList(PackageInfoC& record, const StringArrayC*& list,
                               CommandLineC& cmdLine, const char* notInstalled,
                               PathFilterT filter);

    // Whether the bytes of stream (from its start) hold text.
    static bool Contains(MemoryStreamC& stream, const char* text);
    // Whether the first line of stream holds text; the position is kept.
    static bool FirstLineContains(MemoryStreamC& stream, const char* text);
    // Whether bytes hold text.
    static bool Contains(const char* bytes, size_t length, const char* text);
    // The value of the leading decimal digits of bytes (0 for none).
    static long LeadingNumber(const char* bytes, size_t length);

    PackageQueryC() = delete;
};
