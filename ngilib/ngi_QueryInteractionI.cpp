#include "ngilib/ngi_QueryInteractionI.h"

#include "ngilib/ngi_LogLines.h"
#include "ngilib/ngi_OutputStringC.h"

ngi_QueryInteractionI::ngi_QueryInteractionI(ngi_StringManagerI* p_poStringMgr,
                                             ngi_LogInteractionI* p_poLogInt)
    : m_poStringMgr(p_poStringMgr), m_poLogInt(p_poLogInt) {}

int ngi_QueryInteractionI::AskQuestion(int, int p_nDefault, const ngi_OutputStringC* p_poText,
                                       const ngi_OutputStringC* p_poHeading, const char*,
                                       const ngi_HelpDataI*, const ngi_OutputStringC*) {
    LogQuery(p_nDefault, p_poText, p_poHeading);
    return p_nDefault;
}

int ngi_QueryInteractionI::AskTableQuestion(int, int p_nDefault, const ngi_TableDataC&,
                                            const ngi_OutputStringC* p_poText,
                                            const ngi_OutputStringC* p_poHeading, const char*,
                                            const ngi_HelpDataI*, const ngi_OutputStringC*,
                                            void (*)(int, int, int, int),
                                            void (*)(int, int, int, int), int) {
    LogQuery(p_nDefault, p_poText, p_poHeading);
    return p_nDefault;
}

int ngi_QueryInteractionI::AskCheckboxQuestion(int, int p_nDefault, BooleanT&,
                                               const ngi_OutputStringC* p_poText,
                                               const ngi_OutputStringC* p_poHeading,
                                               const ngi_OutputStringC*, const char*,
                                               const ngi_HelpDataI*, const ngi_OutputStringC*) {
    LogQuery(p_nDefault, p_poText, p_poHeading);
    return p_nDefault;
}

int ngi_QueryInteractionI::AskTableAndCheckboxQuestion(
    int, int p_nDefault, const ngi_TableDataC&, BooleanT&, const ngi_OutputStringC* p_poText,
    const ngi_OutputStringC* p_poHeading, const ngi_OutputStringC*, const char*,
    const ngi_HelpDataI*, const ngi_OutputStringC*, void (*)(int, int), void (*)(int, int)) {
    LogQuery(p_nDefault, p_poText, p_poHeading);
    return p_nDefault;
}

int ngi_QueryInteractionI::AskScrollableTextQuestion(int, int p_nDefault,
                                                     const ngi_OutputStringC* p_poText,
                                                     const ngi_OutputStringC* p_poHeading,
                                                     const ngi_OutputStringC*, const char*,
                                                     const ngi_HelpDataI*,
                                                     const ngi_OutputStringC*) {
    LogQuery(p_nDefault, p_poText, p_poHeading);
    return p_nDefault;
}

int ngi_QueryInteractionI::AskRadioSelectionQuestion(int, int p_nDefault,
                                                     const ngi_OutputStringC* p_poText,
                                                     const ngi_OutputStringC* p_poHeading,
                                                     const char*, const ngi_HelpDataI*,
                                                     const ngi_OutputStringC*,
                                                     const ngi_OutputStringC*, int&) {
    LogQuery(p_nDefault, p_poText, p_poHeading);
    return p_nDefault;
}

void ngi_QueryInteractionI::LogQuery(int p_nAnswer, const ngi_OutputStringC* p_poText,
                                     const ngi_OutputStringC* p_poHeading) {
    const ngi_LogLinesC log(m_poStringMgr, m_poLogInt);
    if (!log.Active()) {
        return;
    }
    log.Message(ngi_msgQueryHeading, ngi_TextOf(p_poHeading));
    log.Separator();
    if (p_poText != nullptr) {
        // The question's own line breaks make one entry a line.
        log.Plain("%s", p_poText->GetText());
        log.Separator();
    }
    log.Answer(p_nAnswer);
}
