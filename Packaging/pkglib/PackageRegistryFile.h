// PackageRegistryFile: how the installer registry readers reach their
// files: the machine-wide folders (which tests move through one hook), the
// safety checks on every file read, and the parse of each selected file.
#pragma once

#include <string>

#include "Packaging/pkglib/PackageInfoCollectionC.h"
#include "Packaging/pkglib/PackageRegistryPathCollectionC.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"

class FileNameC;
class XmlParserC;

class PackageRegistryFile {
public:
    // A machine-wide folder ("/var", "/usr/local") under the system root,
    // which is "" unless a test set it.
    static StringC SystemFolder(const char* folder);
    static void SetSystemRoot(const StringC& root);

    // folder joined with name.
    static StringC Join(const StringC& folder, const char* name);
    // Whether path names a file this process may read.
    static bool IsReadable(const StringC& path);

    // The whole file, read from one descriptor opened without following a
    // link: only a regular file owned by root or the running user and not
    // writable by group or others, of at most 16 MiB; false (with a trace
    // line) for any other.
    static bool ReadTrusted(const StringC& path, std::string& bytes);
    // Feeds a trusted file to parser; false when it was skipped or stopped
    // parsing (what the parser made before stays).
    static bool Parse(const StringC& path, XmlParserC& parser);

    // Whether the last component of path is name (ASCII letters compared
    // ignoring case), on the UTF-8 bytes: the scan asks it of every file.
    static bool BaseNameIs(const FileNameC& path, const char* name);
    // Whether an element or attribute name is text, ignoring case.
    static bool Is(const StringC& name, const char* text);
    // The value of the last of count attributes called name (any case), ""
    // when none.
    static StringC Attribute(const char* name, StringC* names, StringC* values, int count);

    // Empties collection and parses every file that paths selects for
    // mask, each with a fresh ParserT(collection). Always 0.
    template <class ParserT>
    static ErrorT ReadAll(PackageRegistryPathCollectionC& paths, PackageInfoCollectionC& collection,
                          unsigned long mask) {
        collection.clear();
        StringArrayC files;
        paths.getPaths(files, mask);
        for (size_t i = 0; i < files.size(); ++i) {
            ParserT parser(collection);
            (void)Parse(files[i], parser);
        }
        return 0;
    }

    PackageRegistryFile() = delete;
};
