/*
 * Answers a credential request from the saved list or by asking on the terminal, and hands the
 * result out through the caller's buffers. Both public requests go through Ask, which tries
 * FindPassword first and otherwise runs SetText, GetAuthData and the confirming question in that
 * order. The name and password travel in m_Username and m_Password, so these must be copied out,
 * and saved if wanted, before ClearPassword replaces the password with stars. A refusal is logged
 * here, while a granted request ends in the base class method.
 */
#include "ngtlib/ngt_AuthRequestInteractionC.h"

#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "common/cmnlib/assert.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngtlib/ngt_Constants.h"
#include "ngtlib/ngt_ConsoleSessionC.h"
#include "ngtlib/ngt_InteractionManagerC.h"
#include "ngtlib/ngt_QueryInteractionC.h"
#include "ngtlib/ngt_ScreenText.h"
#include "ngtlib/ngt_UnxConsoleInputC.h"

// Shared by all instances. Each construction passes their addresses to ngt_LoadScreenTexts through
// Initialize.
JexStringC ngt_AuthRequestInteractionC::m_AuthStr("Authorization: ");
JexStringC ngt_AuthRequestInteractionC::m_UsernameStr("Username: ");
JexStringC ngt_AuthRequestInteractionC::m_PasswordStr("Password: ");
JexStringC ngt_AuthRequestInteractionC::m_ConfirmStr("Continue ? ");

namespace {

// Switches the terminal's echo off while it lives, when the input is a
// terminal; puts the settings found back on every way out.
class EchoOffT {
public:
    // Any input that is not a ngt_UnxConsoleInputC, has no stream, or is not a terminal (a pipe or
    // a file) leaves m_nFd at -1, and the object then does nothing.
    explicit EchoOffT(const ngt_ConsoleInputC& p_oInput) {
        const auto* unx = dynamic_cast<const ngt_UnxConsoleInputC*>(&p_oInput);
        m_nFd = unx != nullptr && unx->m_hStdin != nullptr ? fileno(unx->m_hStdin) : -1;
        if (m_nFd < 0 || !isatty(m_nFd) || tcgetattr(m_nFd, &m_oSaved) != 0) {
            m_nFd = -1;
            return;
        }
        // Only the ECHO bit is changed, in a copy, so m_oSaved keeps the settings to put back.
        struct termios quiet = m_oSaved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSANOW: keys typed ahead stay.
        if (tcsetattr(m_nFd, TCSANOW, &quiet) != 0) {
            // Nothing was changed, so the destructor must have nothing to restore.
            m_nFd = -1;
        }
    }
    EchoOffT(const EchoOffT&) = delete;
    EchoOffT& operator=(const EchoOffT&) = delete;
    ~EchoOffT() {
        if (m_nFd >= 0) {
            tcsetattr(m_nFd, TCSANOW, &m_oSaved);
        }
    }

private:
    // -1 means that there are no settings to restore.
    int m_nFd = -1;
    struct termios m_oSaved {};
};

// The text into the buffer, cut to its length less one and terminated.
void copyOut(const JexStringC& p_sText, char* p_sBuffer, int p_nLength) {
    // With a length of 0 there is no room even for the terminator, so the buffer is left alone.
    if (p_sBuffer == nullptr || p_nLength <= 0) {
        return;
    }
    // With a length of 8, a text of 10 characters gives n = 7: seven characters are copied and the
    // terminator goes to index 7. A length of 1 gives an empty text.
    const int n = p_sText.length() < p_nLength - 1 ? p_sText.length() : p_nLength - 1;
    std::memcpy(p_sBuffer, p_sText.c_str(), static_cast<size_t>(n));
    p_sBuffer[n] = '\0';
}

// Clears m_nAlloc bytes and not just the text's length, and does so before erase. explicit_bzero
// is used because a plain memset of memory that is not read again may be optimised away.
void wipe(JexStringC& p_sText) {
    if (p_sText.m_sStr != nullptr && p_sText.m_nAlloc > 0) {
        explicit_bzero(p_sText.m_sStr, static_cast<size_t>(p_sText.m_nAlloc));
    }
    p_sText.erase();
}

}  // namespace

// The manager must not be null, as the base class arguments already use it. It is kept for Ask and
// is not owned.
ngt_AuthRequestInteractionC::ngt_AuthRequestInteractionC(ngt_InteractionManagerC* p_poIntMgr)
    : ngi_AuthRequestInteractionI(
          p_poIntMgr->ObtainStringManager(), ngt_LogInteractionOf(p_poIntMgr)),
      m_IntMgrP(p_poIntMgr) {
    Initialize(p_poIntMgr);
}

ngt_AuthRequestInteractionC::~ngt_AuthRequestInteractionC() {
    wipe(m_Password);
}

void ngt_AuthRequestInteractionC::Initialize(ngt_InteractionManagerC* p_poIntMgr) {
    static const ngt_ScreenTextT texts[] = {
        {&m_AuthStr, 0xE08D000B, "\001\001i\001Authorization: "},
        {&m_UsernameStr, 0xE08D000C, "\001\001i\001Username: "},
        {&m_PasswordStr, 0xE08D000D, "\001\001i\001Password: "},
        {&m_ConfirmStr, 0xE08D000E, "\001\001i\001Continue ? "},
    };
    ngt_LoadScreenTexts(p_poIntMgr, texts);
}

// An ngt_EchoCB for GetLineEx, which calls it once for each byte taken. The typed key stays
// unnamed because it must not reach the screen. One star per byte also fits the editor's
// backspace, which blanks one cell for each byte removed.
void ngt_AuthRequestInteractionC::PasswordCB(ngt_ConsoleOutputC* p_poDisplay, int, void*) {
    if (p_poDisplay == nullptr) {
        CMN_ASSERT_MSG(false, "p_DisplayP != NULL");
        return;
    }
    p_poDisplay->OutputVA("%c", p_poDisplay->GetEchoCharacter());
}

// Clears from the input window's corner to the end of the screen, then prints the heading behind
// the "Authorization: " label and the resource text after it.
void ngt_AuthRequestInteractionC::SetText(const ngi_OutputStringC* p_poHeading,
                                          const ngi_OutputStringC* p_poResourceText) {
    const ngt_ConsoleSessionC console;
    const PositionT corner{g_InputWindowPosX, g_InputWindowPosY};
    console.Out().ClearRect(corner, console.Out().GetDimension());
    console.Out().SetCursorPosition(corner);
    console.Out().Output(m_AuthStr);
    console.PrintLine(ngt_TextOf(p_poHeading));
    console.PrintLine(ngt_TextOf(p_poResourceText));
}

// Old credentials are wiped first, so a cancelled request cannot leave those of an earlier one
// behind. The name is read with GetLine, the password with the line editor so that stars can be
// shown.
int ngt_AuthRequestInteractionC::GetAuthData() {
    wipe(m_Username);
    wipe(m_Password);
    const ngt_ConsoleSessionC console;
    console.Out().Output(m_UsernameStr);
    m_Username = JexStringC(console.In().GetLine());
    // The reader returns a text even when input ends, so the end has to be tested separately. A
    // name cut short by it counts as a cancel.
    if (ngt_ConsoleInputC::AtEndOfInput()) {
        console.Print("\n");
        return RESPONSE_CANCEL;
    }
    console.Out().Output(m_PasswordStr);
    {
        // The inner block limits how long the echo is off: it is back on before anything more is
        // printed.
        const EchoOffT echoOff(console.In());
        JexStringC typed = ngt_ConsoleInputC::GetLineEx(&console.Out(), PasswordCB, this, JexStringC());
        m_Password = typed;
        // This local held the password as well, so it is wiped along with its use.
        wipe(typed);
    }
    // The line editor does not echo the line end, so the cursor still stands behind the stars.
    console.Print("\n");
    if (ngt_ConsoleInputC::AtEndOfInput()) {
        return RESPONSE_CANCEL;
    }
    console.Out().Output(m_ConfirmStr);
    return RESPONSE_OK;
}

// The length is taken first because wipe empties the text. A password of 5 characters becomes
// "*****".
void ngt_AuthRequestInteractionC::ClearPassword() {
    const int length = m_Password.length();
    wipe(m_Password);
    for (int i = 0; i < length; ++i) {
        m_Password += '*';
    }
}

int ngt_AuthRequestInteractionC::Ask(const ngi_OutputStringC* p_poResourceText,
                                     const ngi_OutputStringC* p_poHeading, BooleanT* p_pbChecked,
                                     const ngi_OutputStringC* p_poCheckboxLabel) {
    // On a hit nothing is asked, neither the confirmation nor the check box, so *p_pbChecked keeps
    // the value the caller passed in.
    if (FindPassword(p_poResourceText, m_Username, m_Password)) {
        return RESPONSE_OK;
    }
    SetText(p_poHeading, p_poResourceText);
    if (GetAuthData() != RESPONSE_OK) {
        return RESPONSE_CANCEL;
    }
    // The console sessions of SetText and GetAuthData have ended by now. That matters because
    // releasing the input destroys it for every holder, so none may be held across another
    // terminal operation.
    auto* query = static_cast<ngt_QueryInteractionC*>(m_IntMgrP->ObtainObject(ngi_QueryInteractionI::m_nClassId));
    const int answer = query->GetInput(RESPONSE_YES | RESPONSE_NO, RESPONSE_YES);
    // Null when the request has no check box. This is reached after a No as well, with the answer
    // passed along.
    if (p_pbChecked != nullptr) {
        *p_pbChecked = query->GetCheckedInput(answer, p_poCheckboxLabel, *p_pbChecked);
    }
    m_IntMgrP->ReleaseObject(query);
    return answer;
}

BooleanT ngt_AuthRequestInteractionC::GetAuthorisation(char* p_sUser, int p_nUserLength, char* p_sPassword,
                                                       int p_nPasswordLength,
                                                       const ngi_OutputStringC* p_poResourceText,
                                                       const ngi_OutputStringC* p_poHeading) {
    const int answer = Ask(p_poResourceText, p_poHeading, nullptr, nullptr);
    // Ok comes from the saved list, Yes from the confirming question. No and Cancel both count as
    // not given.
    const bool given = (answer & (RESPONSE_YES | RESPONSE_OK)) != 0;
    if (given) {
        copyOut(m_Username, p_sUser, p_nUserLength);
        copyOut(m_Password, p_sPassword, p_nPasswordLength);
    }
    // Must follow copyOut, or the caller would receive stars. It runs on refusal too, since a
    // password may have been typed before the No.
    ClearPassword();
    if (!given) {
        LogAuthRequest(0, p_poResourceText, p_poHeading);
        return 0;
    }
    return ngi_AuthRequestInteractionI::GetAuthorisation(p_sUser, p_nUserLength, p_sPassword, p_nPasswordLength,
                                                         p_poResourceText, p_poHeading);
}

// Works like GetAuthorisation, with the check box passed through Ask.
BooleanT ngt_AuthRequestInteractionC::GetAuthorisationWithCheckBox(char* p_sUser, int p_nUserLength,
                                                                   char* p_sPassword, int p_nPasswordLength,
                                                                   BooleanT& p_bChecked,
                                                                   const ngi_OutputStringC* p_poCheckboxLabel,
                                                                   const ngi_OutputStringC* p_poResourceText,
                                                                   const ngi_OutputStringC* p_poHeading) {
    const int answer = Ask(p_poResourceText, p_poHeading, &p_bChecked, p_poCheckboxLabel);
    const bool given = (answer & (RESPONSE_YES | RESPONSE_OK)) != 0;
    if (given) {
        copyOut(m_Username, p_sUser, p_nUserLength);
        copyOut(m_Password, p_sPassword, p_nPasswordLength);
        // Saving has to come before ClearPassword, or stars would be stored. After a hit in the
        // saved list, a box already set on entry leads here as well.
        if (p_bChecked) {
            SavePassword(p_poResourceText, m_Username, m_Password);
        }
    }
    ClearPassword();
    // The base class method is called only for given credentials, so a refusal is logged here.
    if (!given) {
        LogAuthRequest(0, p_poResourceText, p_poHeading);
        return 0;
    }
    return ngi_AuthRequestInteractionI::GetAuthorisationWithCheckBox(p_sUser, p_nUserLength, p_sPassword,
                                                                     p_nPasswordLength, p_bChecked,
                                                                     p_poCheckboxLabel, p_poResourceText,
                                                                     p_poHeading);
}
