#include "ngtlib/ngt_QueryInteractionC.h"

#include <string>
#include <vector>

#include "ngilib/ngi_OutputStringC.h"
#include "ngtlib/ngt_ConsoleSessionC.h"
#include "ngtlib/ngt_InteractionManagerC.h"
#include "ngtlib/ngt_ScreenText.h"

JexStringC ngt_QueryInteractionC::m_QuestionStr("Question: ");
JexStringC ngt_QueryInteractionC::m_QueryChooseStr("Please Choose - ");
JexStringC ngt_QueryInteractionC::m_MoreStr("<Press ENTER to continue>");

namespace {

// The ';'-separated parts; an empty or missing text is one empty choice.
std::vector<std::string> choices(const char* p_sRadioText) {
    std::vector<std::string> parts(1);
    for (const char* c = p_sRadioText != nullptr ? p_sRadioText : ""; *c != '\0'; ++c) {
        if (*c == ';') {
            parts.emplace_back();
        } else {
            parts.back() += *c;
        }
    }
    return parts;
}

}  // namespace

ngt_QueryInteractionC::ngt_QueryInteractionC(ngt_InteractionManagerC* p_poIntMgr)
    : ngi_QueryInteractionI(
          p_poIntMgr->ObtainStringManager(), ngt_LogInteractionOf(p_poIntMgr)),
      m_DoInit(1) {
    Initialize(p_poIntMgr);
}

void ngt_QueryInteractionC::Initialize(ngt_InteractionManagerC* p_poIntMgr) {
    static const ngt_ScreenTextT texts[] = {
        {&m_QuestionStr, 0xE08D0005, "\001\001i\001Question: "},
        {&m_QueryChooseStr, 0xE08D0007, "\001\001i\001Please Choose - "},
        {&m_MoreStr, 0xE08D000F, "\001\001i\001<Press ENTER to continue>"},
    };
    ngt_LoadScreenTexts(p_poIntMgr, texts);
}

void ngt_QueryInteractionC::SetQuestion(const ngi_OutputStringC* p_poText, const ngi_OutputStringC* p_poHeading,
                                        BooleanT) {
    const ngt_ConsoleSessionC console(true);
    console.Out().Output(m_QuestionStr);
    console.PrintLine(ngt_TextOf(p_poHeading));
    console.PrintLine(ngt_TextOf(p_poText));
}

BooleanT ngt_QueryInteractionC::GetCheckedInput(int p_nAnswer, const ngi_OutputStringC* p_poLabel,
                                                BooleanT p_bState) {
    if ((p_nAnswer & (RESPONSE_YES | RESPONSE_OK)) == 0) {
        return p_bState;
    }
    SetQuestion(p_poLabel, nullptr, 0);
    const int answer = GetInput(RESPONSE_YES | RESPONSE_NO, p_bState ? RESPONSE_YES : RESPONSE_NO);
    return (answer & RESPONSE_YES) != 0 ? 1 : 0;
}

int ngt_QueryInteractionC::AskQuestion(int p_nAllowed, int p_nDefault, const ngi_OutputStringC* p_poText,
                                       const ngi_OutputStringC* p_poHeading, const char* p_sURL,
                                       const ngi_HelpDataI* p_poHelpData,
                                       const ngi_OutputStringC* p_poResponseText) {
    SetQuestion(p_poText, p_poHeading, 0);
    const int answer = GetInput(p_nAllowed, p_nDefault);
    return ngi_QueryInteractionI::AskQuestion(p_nAllowed, answer, p_poText, p_poHeading, p_sURL, p_poHelpData,
                                              p_poResponseText);
}

int ngt_QueryInteractionC::AskTableQuestion(int, int p_nDefault, const ngi_TableDataC& p_oTable,
                                            const ngi_OutputStringC*, const ngi_OutputStringC*, const char*,
                                            const ngi_HelpDataI*, const ngi_OutputStringC*,
                                            void (*)(int, int, int, int), void (*)(int, int, int, int), int) {
    SetTable(p_oTable);
    return p_nDefault;
}

int ngt_QueryInteractionC::AskCheckboxQuestion(int p_nAllowed, int p_nDefault, BooleanT& p_bChecked,
                                               const ngi_OutputStringC* p_poText,
                                               const ngi_OutputStringC* p_poHeading,
                                               const ngi_OutputStringC* p_poCheckboxLabel, const char* p_sURL,
                                               const ngi_HelpDataI* p_poHelpData,
                                               const ngi_OutputStringC* p_poResponseText) {
    SetQuestion(p_poText, p_poHeading, 0);
    const int answer = GetInput(p_nAllowed, p_nDefault);
    p_bChecked = GetCheckedInput(answer, p_poCheckboxLabel, p_bChecked);
    return ngi_QueryInteractionI::AskCheckboxQuestion(p_nAllowed, answer, p_bChecked, p_poText, p_poHeading,
                                                      p_poCheckboxLabel, p_sURL, p_poHelpData, p_poResponseText);
}

int ngt_QueryInteractionC::AskTableAndCheckboxQuestion(int, int p_nDefault, const ngi_TableDataC& p_oTable,
                                                       BooleanT&, const ngi_OutputStringC*,
                                                       const ngi_OutputStringC*, const ngi_OutputStringC*,
                                                       const char*, const ngi_HelpDataI*, const ngi_OutputStringC*,
                                                       void (*)(int, int), void (*)(int, int)) {
    SetTable(p_oTable);
    m_DoInit = 0;
    return p_nDefault;
}

int ngt_QueryInteractionC::AskScrollableTextQuestion(int p_nAllowed, int p_nDefault,
                                                     const ngi_OutputStringC* p_poText,
                                                     const ngi_OutputStringC* p_poHeading,
                                                     const ngi_OutputStringC* p_poScrollableText,
                                                     const char* p_sURL, const ngi_HelpDataI* p_poHelpData,
                                                     const ngi_OutputStringC* p_poResponseText) {
    SetQuestion(p_poText, p_poHeading, 0);
    const char* scrollable = ngt_TextOf(p_poScrollableText);
    if (scrollable != nullptr) {
        PageText(scrollable);
    }
    const int answer = GetInput(p_nAllowed, p_nDefault);
    return ngi_QueryInteractionI::AskScrollableTextQuestion(p_nAllowed, answer, p_poText, p_poHeading,
                                                            p_poScrollableText, p_sURL, p_poHelpData,
                                                            p_poResponseText);
}

int ngt_QueryInteractionC::AskRadioSelectionQuestion(int p_nAllowed, int p_nDefault,
                                                     const ngi_OutputStringC* p_poText,
                                                     const ngi_OutputStringC* p_poHeading, const char* p_sURL,
                                                     const ngi_HelpDataI* p_poHelpData,
                                                     const ngi_OutputStringC* p_poResponseText,
                                                     const ngi_OutputStringC* p_poRadioText, int& p_nButtonNumber) {
    (void)p_nDefault;
    SetQuestion(p_poText, p_poHeading, 0);
    const std::vector<std::string> parts = choices(ngt_TextOf(p_poRadioText));
    {
        const ngt_ConsoleSessionC console(true);
        for (size_t i = 0; i < parts.size(); ++i) {
            console.Out().OutputVA("\t%d: %s\n", static_cast<int>(i + 1), parts[i].c_str());
        }
    }
    const int answer = GetRadioInput(static_cast<int>(parts.size()), p_nButtonNumber) & p_nAllowed;
    return ngi_QueryInteractionI::AskRadioSelectionQuestion(p_nAllowed, answer, p_poText, p_poHeading, p_sURL,
                                                            p_poHelpData, p_poResponseText, p_poRadioText,
                                                            p_nButtonNumber);
}
