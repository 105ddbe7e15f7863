// Questions on the terminal: the question's heading and text, the offered
// answers ("[Y]es or [N]o: ") with the default shown, and the key typed
// before ENTER; tables, paged scrollable text and numbered choices. The
// answer is then logged as the base does. Every reader comes to an end when
// input ends: with the pending answer (the default unless an offered letter
// was typed last), Cancel for choices; paging stops waiting.
#pragma once

#include "common/comlib/JexStringC.h"
#include "ngilib/ngi_QueryInteractionI.h"

class ngt_InteractionManagerC;

class ngt_QueryInteractionC : public ngi_QueryInteractionI {
public:
    explicit ngt_QueryInteractionC(ngt_InteractionManagerC* p_poIntMgr);

    int AskQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                    const ngi_OutputStringC* p_poHeading, const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                    const ngi_OutputStringC* p_poResponseText) override;
    // Shows the table and answers the default at once; nothing is logged.
    int AskTableQuestion(int p_nAllowed, int p_nDefault, const ngi_TableDataC& p_oTable,
                         const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading,
                         const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                         const ngi_OutputStringC* p_poResponseText, void (*p_fDoubleClick)(int, int, int, int),
                         void (*p_fRightClick)(int, int, int, int), int p_nCallbackData) override;
    int AskCheckboxQuestion(int p_nAllowed, int p_nDefault, BooleanT& p_bChecked,
                            const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading,
                            const ngi_OutputStringC* p_poCheckboxLabel, const char* p_sURL,
                            const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText) override;
    // Shows the table and answers the default at once; nothing is logged.
    int AskTableAndCheckboxQuestion(int p_nAllowed, int p_nDefault, const ngi_TableDataC& p_oTable,
                                    BooleanT& p_bChecked, const ngi_OutputStringC* p_poText,
                                    const ngi_OutputStringC* p_poHeading,
                                    const ngi_OutputStringC* p_poCheckboxLabel, const char* p_sURL,
                                    const ngi_HelpDataI* p_poHelpData,
                                    const ngi_OutputStringC* p_poResponseText, void (*p_fDoubleClick)(int, int),
                                    void (*p_fRightClick)(int, int)) override;
    // Pages the scrollable text 21 rows at a time, then asks.
    int AskScrollableTextQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                                  const ngi_OutputStringC* p_poHeading,
                                  const ngi_OutputStringC* p_poScrollableText, const char* p_sURL,
                                  const ngi_HelpDataI* p_poHelpData,
                                  const ngi_OutputStringC* p_poResponseText) override;
    // The choices are the ';'-separated parts of the radio text, numbered
    // from 1 on the screen; the button number comes back counted from 0,
    // -1 for Cancel. Ten or more choices answer Cancel at once.
    int AskRadioSelectionQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                                  const ngi_OutputStringC* p_poHeading, const char* p_sURL,
                                  const ngi_HelpDataI* p_poHelpData, const ngi_OutputStringC* p_poResponseText,
                                  const ngi_OutputStringC* p_poRadioText, int& p_nButtonNumber) override;

    // Offers the allowed answers and reads one; see the class comment.
    int GetInput(int p_nAllowed, int p_nDefault);
    // After a Yes or Ok answer asks the label question (default: the state)
    // and answers whether it was Yes; otherwise the state unchanged.
    BooleanT GetCheckedInput(int p_nAnswer, const ngi_OutputStringC* p_poLabel, BooleanT p_bState);

    static void Initialize(ngt_InteractionManagerC* p_poIntMgr);
    static void Finalize(ngt_InteractionManagerC*) {}

    static JexStringC m_QuestionStr;     // "Question: "
    static JexStringC m_QueryChooseStr;  // "Please Choose - "
    static JexStringC m_MoreStr;         // "<Press ENTER to continue>"

    BooleanT m_DoInit;

private:
    void InitQuery() {}
    void SetQuestion(const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading, BooleanT p_bShowOk);
    BooleanT SetTable(const ngi_TableDataC& p_oTable);
    void PageText(const char* p_sText);
    int GetRadioInput(int p_nCount, int& p_nButton);
};
