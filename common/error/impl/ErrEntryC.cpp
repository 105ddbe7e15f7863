#include "common/error/impl/ErrEntryC.h"

#include "common/error/impl/ErrText.h"

ErrEntryC::ErrEntryC(ErrorT code, const StringC& text, ErrSevT severity, ErrSequenceT sequence)
    : err(code), sev(severity), seq(sequence) {
    ErrTextPartsT parts = ErrSplitText(text);
    m_problem = parts.m_problem;
    m_reason = parts.m_reason;
    m_solution = parts.m_solution;
}

StringC ErrEntryC::message() const {
    StringC text = m_problem;
    if (!m_reason.isEmpty()) {
        text += StringC("\n", "ascii");
        text += m_reason;
    }
    if (!m_solution.isEmpty()) {
        text += StringC("\n", "ascii");
        text += m_solution;
    }
    return text;
}
