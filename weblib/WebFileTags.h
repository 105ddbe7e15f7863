// The tokenizer of a header-form line's value and tags. It works in place
// on a text it does not own, cutting fields with NUL characters; returned
// pointers point into that text.
#pragma once

class WebFileTags {
public:
    explicit WebFileTags(char* p_sText) : str_p(p_sText) {}

    // The next value field, or null at the end of the text.
    char* ReadValue();
    // The next tag's name (null at the end); p_sValue gets its value or null.
    // A tag that cannot be parsed is reported and skipped.
    char* ReadTag(char*& p_sValue);

    char* str_p;

private:
    void SkipBlanks();
    // A quoted field from the opening quote: cut at its closing quote, its
    // escapes expanded; the position moves past the closing quote.
    char* ReadQuoted();
};
