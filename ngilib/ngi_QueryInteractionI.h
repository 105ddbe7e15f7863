// Questions. Every question returns the answer (1 cancel, 2 no, 4 yes,
// 8 ok) and takes first the allowed answers and the default; the base logs
// the question with its default answer and returns the default, leaving
// check box, radio button, table and callbacks untouched. Slots:
// destructors, GetClassId, the six questions in this order.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "ngilib/ngi_InteractionI.h"
#include "ngilib/ngi_Types.h"

class ngi_LogInteractionI;
class ngi_OutputStringC;
class ngi_StringManagerI;
class ngi_TableDataC;

class ngi_QueryInteractionI : public ngi_InteractionI {
public:
    static constexpr unsigned long m_nClassId = 1;
    static unsigned long ClassId() { return m_nClassId; }

    // Neither is owned; either may be null (no log lines then).
    ngi_QueryInteractionI(ngi_StringManagerI* p_poStringMgr, ngi_LogInteractionI* p_poLogInt);
    ~ngi_QueryInteractionI() override {}
    unsigned long GetClassId() const override { return m_nClassId; }

    virtual int AskQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                            const ngi_OutputStringC* p_poHeading, const char* p_sURL,
                            const ngi_HelpDataI* p_poHelpData,
                            const ngi_OutputStringC* p_poResponseText);
    virtual int AskTableQuestion(int p_nAllowed, int p_nDefault, const ngi_TableDataC& p_oTable,
                                 const ngi_OutputStringC* p_poText,
                                 const ngi_OutputStringC* p_poHeading, const char* p_sURL,
                                 const ngi_HelpDataI* p_poHelpData,
                                 const ngi_OutputStringC* p_poResponseText,
                                 void (*p_fDoubleClick)(int, int, int, int),
                                 void (*p_fRightClick)(int, int, int, int), int p_nCallbackData);
    virtual int AskCheckboxQuestion(int p_nAllowed, int p_nDefault, BooleanT& p_bChecked,
                                    const ngi_OutputStringC* p_poText,
                                    const ngi_OutputStringC* p_poHeading,
                                    const ngi_OutputStringC* p_poCheckboxLabel, const char* p_sURL,
                                    const ngi_HelpDataI* p_poHelpData,
                                    const ngi_OutputStringC* p_poResponseText);
    virtual int AskTableAndCheckboxQuestion(
        int p_nAllowed, int p_nDefault, const ngi_TableDataC& p_oTable, BooleanT& p_bChecked,
        const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading,
        const ngi_OutputStringC* p_poCheckboxLabel, const char* p_sURL,
        const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText,
        void (*p_fDoubleClick)(int, int), void (*p_fRightClick)(int, int));
    virtual int AskScrollableTextQuestion(int p_nAllowed, int p_nDefault,
                                          const ngi_OutputStringC* p_poText,
                                          const ngi_OutputStringC* p_poHeading,
                                          const ngi_OutputStringC* p_poScrollableText,
                                          const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                                          const ngi_OutputStringC* p_poResponseText);
    virtual int AskRadioSelectionQuestion(int p_nAllowed, int p_nDefault,
                                          const ngi_OutputStringC* p_poText,
                                          const ngi_OutputStringC* p_poHeading, const char* p_sURL,
                                          const ngi_HelpDataI* p_poHelpData,
                                          const ngi_OutputStringC* p_poResponseText,
                                          const ngi_OutputStringC* p_poRadioText,
                                          int& p_nButtonNumber);

    ngi_StringManagerI* m_poStringMgr;
    ngi_LogInteractionI* m_poLogInt;

protected:
    // "QUERY: <heading>", the separator, the text and the separator when a
    // text is given, then the answer line (none for an answer such as 9).
    void LogQuery(int p_nAnswer, const ngi_OutputStringC* p_poText,
                  const ngi_OutputStringC* p_poHeading);
};
