// FileNameC: a path in the file system as a value. The text is normalised
// once, when the name is made; every query works on the stored text and
// never touches the file system.
#pragma once

#include <cstdio>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class StringArrayC;

// Normal form: path holds no leading separator, no trailing separator and
// no run of separators; a leading separator becomes is_absolute. "." and
// ".." stay ordinary components. The root is the empty path with
// is_absolute set; the empty relative name is the empty path without it.
// The only separator is '/'; drive and is_UNC are always empty here.
//
// Broken preconditions go through assertFatal; where the process goes on,
// each operation answers the value its comment names.
class FileNameC {
public:
    // The empty relative name.
    FileNameC();
    FileNameC(const StringC& path);
    // dir and name joined by one separator. A dir of exactly "." gives name
    // as a relative name; an empty dir gives name as it is.
    FileNameC(const StringC& dir, const StringC& name);
    // As above with parent->getPath() as dir; a null parent is a broken
    // precondition and gives the empty relative name.
    FileNameC(const FileNameC* parent, StringC name);
    // The elements joined by "/"; an empty first element makes the name absolute.
    FileNameC(StringArrayC& components);
    FileNameC(const FileNameC& other);
    // A copy of *other, or the empty relative name for null.
    FileNameC(const FileNameC* other);
    FileNameC& operator=(const FileNameC& other);
    virtual ~FileNameC();

    // The full text: "/" + path for an absolute name, else path.
    StringC getPath() const;
    // path alone, without the leading separator.
    StringC Path() const { return path; }
    BooleanT isAbsolute() const { return is_absolute; }
    BooleanT isUNC() const { return is_UNC; }
    char Drive() const { return drive; }
    BooleanT isRoot() const { return path.isEmpty() && is_absolute; }

    // 0 for an empty path, else 1 + the separators in it.
    ssize_t numComponents() const;
    // Component num (from 0). An empty path or num out of range is a broken
    // precondition and gives the empty text.
    StringC getComponent(ssize_t num) const;
    // A new array (the caller deletes it) of num components from first; num
    // -1 or past the end takes the rest. first past the last component is
    // taken as the last, a negative first as 0 (both broken preconditions);
    // num 0 is one too and gives null.
    StringArrayC* getComponents(ssize_t first, ssize_t num) const;
    // The full text before the last separator of path: "/" for an absolute
    // name of one component (and the root), "" for a relative one.
    StringC getParentPath() const;
    FileNameC getParent() const;
    // path less suffix when it ends with it (exactly), then what follows
    // the last separator. getBase("") is the last component.
    StringC getBase(const StringC& suffix) const;
    // Whether path is not empty.
    BooleanT isValid() const;
    // The text after the last sep in the last component, "" when it holds
    // none ("/usr/lib/python3.11/os" has no extension).
    StringC getExtension(UCS4T sep) const;
    // The full text less oldSuffix when it ends with it, newSuffix
    // appended, parsed anew.
    FileNameC withSuffix(const StringC& newSuffix, const StringC& oldSuffix) const;
    // The last component against pattern, letter case counting.
    BooleanT matchBase(StringC pattern) const;
    // Whether maybe_base has the same absolute flag and its components are
    // the first components of this name (exact comparison). A base without
    // components is a base of every name with its flag; null is none.
    BooleanT isBaseDir(const FileNameC* maybe_base) const;
    // A new name (the caller deletes it) for this one seen from base: "."
    // for base itself, the rest below base, else a copy of this name. A
    // base with the other absolute flag is a broken precondition (a copy).
    FileNameC* makeRelativeTo(const FileNameC* base) const;
    // StringC::compare of the full texts; a null other sorts first.
    int compareTo(const FileNameC* other) const;
    // The full text with "." and ".." resolved, and that text parsed anew.
    StringC getCanonicalPath() const;
    FileNameC getCanonical() const;

    // "*" matches any run of characters, "?" one character, anything else
    // itself (also '/'); without matchCase, characters also match when
    // their lower-case forms are equal. Time is O(|file| * |pattern|).
    static BooleanT wildcardMatch(StringC file, StringC pattern, BooleanT matchCase);

    StringC path;
    char drive;
    BooleanT is_absolute;
    BooleanT is_UNC;

private:
    void clearFlags();
    // The text in path, brought to the normal form.
    void normalise();
    void compose(const StringC& dir, const StringC& name);
};

// fopen of the name's full text and the mode, both as UTF-8; the stream is
// close-on-exec. Null (errno EINVAL) for a null name.
FILE* fopen(const FileNameC* file, const StringC& mode);
