// The parts of a recorded text: problem, reason and solution separated by
// the byte 0x01.
#pragma once

#include "common/string/api/StringC.h"

constexpr char c_errFieldSep = '\x01';

struct ErrTextPartsT {
    StringC m_problem;
    StringC m_reason;
    StringC m_solution;
    int m_separators;  // separators seen, counting at most two
};

// The problem runs to the first 0x01, the reason to the second, the
// solution to a third or the end.
ErrTextPartsT ErrSplitText(const StringC& text);

// The text of an entry again, its parts joined by 0x01; trailing empty
// parts are left out.
StringC ErrJoinText(const StringC& problem, const StringC& reason, const StringC& solution);
