#include "common/error/impl/ErrText.h"

ErrTextPartsT ErrSplitText(const StringC& text) {
    ErrTextPartsT parts;
    parts.m_separators = 0;
    const UCS4T sep = static_cast<UCS4T>(c_errFieldSep);
    ssize_t first = text.find(sep, -1);
    if (first < 0) {
        parts.m_problem = text;
        return parts;
    }
    parts.m_separators = 1;
    parts.m_problem = text.substr(0, first);
    ssize_t second = text.find(sep, first);
    if (second < 0) {
        parts.m_reason = text.substr(first + 1, -1);
        return parts;
    }
    parts.m_separators = 2;
    parts.m_reason = text.substr(first + 1, second - first - 1);
    ssize_t third = text.find(sep, second);
    parts.m_solution = text.substr(second + 1, third < 0 ? -1 : third - second - 1);
    return parts;
}

StringC ErrJoinText(const StringC& problem, const StringC& reason, const StringC& solution) {
    StringC text = problem;
    if (reason.isEmpty() && solution.isEmpty()) {
        return text;
    }
    const UCS4T sep = static_cast<UCS4T>(c_errFieldSep);
    text += sep;
    text += reason;
    if (!solution.isEmpty()) {
        text += sep;
        text += solution;
    }
    return text;
}
