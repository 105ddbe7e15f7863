// One line of a contents index file, of any kind, and the base of every
// line class. Lines are linked into one list at a time through next_p.
#pragma once

#include <cstdint>
#include <cstdio>

#include "weblib/WebTypes.h"

// The record of a line: its type, its text, a comment's or directive's text,
// a directive's kind and, for header-form lines, the header.
struct WebLineRecT {
    WebLineTypeT typ;
    char* line;
    char* text;
    int cond;
    WebHeaderT header;
};

class WebLineC {
public:
    // 0x400 in Expanded(): variables expanded; written with '$' and '%'
    // escaped.
    static constexpr uint32_t c_nExpanded = 0x400;

    // A line from text (null counts as empty), trailing white space removed;
    // a comment's text is what follows the ';' and any white space.
    WebLineC(const char* p_sBuf, WebLineTypeT p_eType);
    // A line of the given type with a copy of p_sText as its text and no line
    // text yet.
    WebLineC(int p_nType, const char* p_sText);
    virtual ~WebLineC();
    WebLineC(const WebLineC&) = delete;
    WebLineC& operator=(const WebLineC&) = delete;

    // A comment's line text becomes "; " and its text; others stay.
    virtual void Calculate();
    // Regenerates, then writes the text (escaped when expanded) and
    // p_cNewline; nothing is written without a stream. False when a write
    // fails.
    virtual bool Write(FILE* p_fp, char p_cNewline);

    WebLineC* Next() const { return next_p; }
    const char* Line() const { return rec.line; }
    const char* Text() const { return rec.text; }
    WebLineTypeT Type() const { return rec.typ; }
    int64_t& EntryLength() { return entry_length; }
    uint32_t& Expanded() { return expanded; }

    WebLineC* next_p;
    WebLineRecT rec;
    int64_t entry_length;
    uint32_t expanded;

protected:
    // Replaces the line text.
    void SetLine(const char* p_sText);
};
