// PrefsMergeC: one merge save of a PrefsC. The input file is copied line by
// line with the object's changes applied: changed entries are rewritten in
// their line's place, removed entries and sections dropped, new entries of
// a section the file holds written at the end of that section, and new
// sections appended at the end. Every other line is copied byte for byte
// as the file holds it, its line break included (runs of empty lines
// shrink to one); the lines written new end in LF.
//
// Lines are classified as loading reads them (trimmed), so the merge and a
// later load agree on which section every line belongs to: a header that
// loading would refuse does not end its section and is copied as it was,
// a repeated section header keeps its block, and a repeated line of an
// unchanged entry is kept.
#pragma once

#include <string>
#include <string_view>

#include "common/file/PrefsTypes.h"

class PrefsC;
class PrefsLineReaderC;
class ReplacingWriterC;

class PrefsMergeC {
public:
    PrefsMergeC(PrefsC& prefs, ReplacingWriterC& out);

    // Copies in (null: an empty input), then appends what it lacked. False
    // when reading the input or writing failed. The visited marks are clear
    // afterwards; the change marks are left as they were.
    bool run(PrefsLineReaderC* in);

private:
    // read: the line's text as loading reads it.
    void line(const std::string& read);
    void header(std::string_view name);
    void other(std::string_view text);
    void cleanLine(std::string_view text);
    void emptyLine();
    // Copies the current input line as the file holds it.
    void copyLine();
    // Ends a copied last line that had no line break before more follows.
    void endOpenLine();
    // Writes the changed entries of the section not met yet.
    void complete(PrefsSectionElem* elem);
    void appendRest();
    void writeLine(std::string_view text);
    void writeEntry(const PrefsKeyElem* elem);
    void writeHeader(const char* name);

    PrefsC& m_prefs;
    ReplacingWriterC& m_out;
    PrefsSectionElem* m_current;
    SectionStatusE m_state;
    bool m_noPreviousEmptyLine;
    const std::string* m_raw;  // the input line being merged, as read
    bool m_openLine;           // the last line copied had no line break
};
