#pragma once
// Helpers for running tables of byte strings through the scanners in UTF-8
// and in their UTF-16LE and UTF-16BE transcodings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xmlparse/XmlTokInternal.h"

namespace xmltest {

enum class Form { Utf8, Utf16LE, Utf16BE };

constexpr Form c_AllForms[] = {Form::Utf8, Form::Utf16LE, Form::Utf16BE};

const char* formName(Form f);

// Text in one form; offsets maps every UTF-8 byte offset of a character
// boundary (and the end) to the byte offset in this form (SIZE_MAX inside a
// character).
struct Encoded {
    std::string bytes;
    std::vector<size_t> offsets;

    const char* begin() const { return bytes.data(); }
    const char* end() const { return bytes.data() + bytes.size(); }
    const char* at(size_t utf8Offset) const { return bytes.data() + offsets.at(utf8Offset); }
    size_t map(size_t utf8Offset) const { return offsets.at(utf8Offset); }
};

// Transcodes well-formed UTF-8 (surrogate code points allowed, for tests of
// lone surrogates in UTF-16).
Encoded encode(const std::string& utf8, Form form);

// The plain or namespace-aware built-in record of a form.
const ENCODING* recordOf(Form form, bool ns = false);

// One scanner case: input (UTF-8), expected kind and, for kinds >= 0, the
// UTF-8 offset of *nextTokPtr.
struct TokCase {
    std::string input;
    int tok;
    size_t next;
};

// Runs scanner (an index into scanners, or literalScanners when literal)
// over each case in every form; the input is copied to a buffer of its own
// size so that reads past the end are caught.
void runCases(const std::vector<TokCase>& cases, int state, bool literal, bool ns,
              const std::vector<Form>& forms = {std::begin(c_AllForms), std::end(c_AllForms)});

// Scans the whole text with one scanner and returns the kinds and the UTF-8
// end offsets of the tokens, stopping after the first kind below 1 or an
// empty token.
struct Token {
    int tok;
    size_t end;
    bool operator==(const Token& o) const { return tok == o.tok && end == o.end; }
};
std::vector<Token> scanAll(const std::string& utf8, Form form, int state, bool ns = false);

}  // namespace xmltest
