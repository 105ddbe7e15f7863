// One recorded error: code, severity, sequence and its text split into
// problem, reason and solution.
#pragma once

#include "common/error/api/ErrEntryI.h"

class ErrEntryC : public ErrEntryI {
public:
    // text holds the problem, then optionally 0x01 and the reason, then
    // optionally 0x01 and the solution (a further 0x01 ends it).
    ErrEntryC(ErrorT code, const StringC& text, ErrSevT severity, ErrSequenceT sequence);
    ~ErrEntryC() override {}

    ErrorT error() const override { return err; }
    StringC message() const override;
    ErrSevT severity() const override { return sev; }
    ErrSequenceT sequence() const override { return seq; }
    void setSeverity(ErrSevT severity) override { sev = severity; }
    StringC problem() const override { return m_problem; }
    StringC reason() const override { return m_reason; }
    StringC solution() const override { return m_solution; }

    ErrorT err;
    StringC m_problem;
    StringC m_reason;
    StringC m_solution;
    ErrSevT sev;
    ErrSequenceT seq;
};
