// PrefsMergeC: one merge save of a PrefsC. The input file is copied line by
// line with the object's changes applied: changed entries are rewritten in
// their line's place, removed entries and sections dropped, new entries of
// a section the file holds written at the end of that section, and new
// sections appended at the end. Every other line is copied as it was
// (runs of empty lines shrink to one).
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
    void line(const std::string& raw);
    void header(const std::string& raw, std::string_view name);
    void other(const std::string& raw, std::string_view text);
    void cleanLine(const std::string& raw, std::string_view text);
    void emptyLine(const std::string& raw);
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
};
