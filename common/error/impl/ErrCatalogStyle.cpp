// Record selection: the severity and visible text of a message-text record.
//
// Plain text: the whole text, severity error. Brace form "{letters} text":
// the severity from the letters, the rest after one space or tab. Record
// form: 0x01, then fields separated by 0x01 in groups of five (style,
// severity, problem, reason, solution); the group of the requested style, or
// else the last group without style, gives the result.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/error/impl/ErrCatalogC.h"
#include "common/error/impl/ErrText.h"

namespace {

struct FieldT {
    const char* m_begin;
    const char* m_end;
};

// The fields of a record, split once at every 0x01.
std::vector<FieldT> splitFields(const char* fields) {
    std::vector<FieldT> out;
    const char* p = fields;
    for (;;) {
        const char* end = strchr(p, c_errFieldSep);
        if (end == nullptr) {
            out.push_back({p, p + strlen(p)});
            return out;
        }
        out.push_back({p, end});
        p = end + 1;
    }
}

bool styleMatches(const FieldT& styleField, const char* style) {
    size_t n = static_cast<size_t>(styleField.m_end - styleField.m_begin);
    if (n == 0) {
        return true;
    }
    return style != nullptr && strlen(style) == n && memcmp(style, styleField.m_begin, n) == 0;
}

StringC selectRecord(const char* fields, ErrSevT& severity, const char* style) {
    std::vector<FieldT> f = splitFields(fields);
    size_t chosen = f.size();
    for (size_t group = 0; group < f.size(); group += 5) {
        if (styleMatches(f[group], style)) {
            chosen = group;
            if (f[group].m_end != f[group].m_begin) {
                break;
            }
        }
    }
    if (chosen == f.size()) {
        return StringC();
    }
    if (chosen + 1 < f.size()) {
        char* cursor = const_cast<char*>(f[chosen + 1].m_begin);
        severity = ErrCatalogC::extractSeverity(cursor, StringC());
    }
    if (chosen + 2 >= f.size()) {
        return StringC();
    }
    // Problem, reason and solution as they stand, separators included.
    const char* begin = f[chosen + 2].m_begin;
    const char* end = f[std::min(chosen + 4, f.size() - 1)].m_end;
    return StringC(begin, static_cast<size_t>(end - begin), "utf8");
}

}  // namespace

ErrSevT ErrCatalogC::extractSeverity(char*& cursor, StringC userLevel) {
    ErrSevT severity = ERR_SEV_ERROR;
    bool apply = true;
    for (;; ++cursor) {
        char c = *cursor;
        if (c == '\0') {
            return severity;
        }
        if (c == c_errFieldSep) {
            ++cursor;
            return severity;
        }
        if (c == '}') {
            ++cursor;
            if (*cursor == ' ' || *cursor == '\t') {
                ++cursor;
            }
            return severity;
        }
        ErrSevT letter;
        if (errSevFromLetter(c, letter)) {
            if (apply) {
                severity = letter;
            }
            apply = true;
        } else if (c >= 'A' && c <= 'Z') {
            apply = userLevel.find(static_cast<UCS4T>(c), -1) >= 0;
        } else {
            apply = true;
        }
    }
}

StringC ErrCatalogC::selectStyle(char* text, ErrSevT& severity, const char* style) {
    severity = ERR_SEV_ERROR;
    if (text[0] == '{') {
        char* cursor = text + 1;
        severity = extractSeverity(cursor, StringC());
        if (strchr(text, '}') == nullptr) {
            return StringC();
        }
        return StringC(cursor, "utf8");
    }
    if (text[0] != c_errFieldSep) {
        return StringC(text, "utf8");
    }
    return selectRecord(text + 1, severity, style);
}
