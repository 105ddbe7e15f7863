/*
 * Keeps one line's text and record, owns both strings as new[] copies, and rebuilds a comment's
 * line text from its record right before writing it.
 */
#include "weblib/WebLineC.h"

#include <string>

#include "weblib/WebText.h"

WebLineC::WebLineC(const char* p_sBuf, WebLineTypeT p_eType)
    : next_p(nullptr), rec{p_eType, nullptr, nullptr, 0, {nullptr, nullptr, {0, nullptr}}},
      entry_length(0), expanded(0) {
    const std::string line = webtext::TrimRight(p_sBuf);
    rec.line = webtext::Dup(line.c_str());
    if (p_eType == LINE_COMMENT) {
        // Text without a leading ';' is taken whole: both ";  a b" and "a b" give the text "a b",
        // later regenerated as "; a b".
        size_t i = line.empty() || line[0] != ';' ? 0 : 1;
        while (i < line.size() && webtext::IsBlank(line[i])) ++i;
        rec.text = webtext::Dup(line.c_str() + i);
    }
}

WebLineC::WebLineC(int p_nType, const char* p_sText)
    : next_p(nullptr),
      rec{static_cast<WebLineTypeT>(p_nType), nullptr, webtext::Dup(p_sText), 0,
          {nullptr, nullptr, {0, nullptr}}},
      entry_length(0), expanded(0) {}

WebLineC::~WebLineC() {
    delete[] rec.line;
    delete[] rec.text;
}

void WebLineC::SetLine(const char* p_sText) { webtext::Assign(rec.line, p_sText); }

void WebLineC::Calculate() {
    if (rec.typ == LINE_COMMENT) {
        const std::string line = std::string("; ") + (rec.text != nullptr ? rec.text : "");
        SetLine(line.c_str());
    }
}

bool WebLineC::Write(FILE* p_fp, char p_cNewline) {
    Calculate();
    // Calculate has already run here, so a call with a null stream refreshes the line text and
    // succeeds.
    if (p_fp == nullptr) return true;
    if (rec.line != nullptr &&
        !webtext::WriteText(p_fp, rec.line, (expanded & c_nExpanded) != 0))
        return false;
    return fputc(p_cNewline, p_fp) != EOF;
}
