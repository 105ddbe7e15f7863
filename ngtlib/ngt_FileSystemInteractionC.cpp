#include "ngtlib/ngt_FileSystemInteractionC.h"

#include <cstring>
#include <string>

#include "common/cmnlib/assert.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngtlib/ngt_Constants.h"
#include "ngtlib/ngt_ConsoleSessionC.h"
#include "ngtlib/ngt_InteractionManagerC.h"
#include "ngtlib/ngt_QueryInteractionC.h"
#include "ngtlib/ngt_ScreenText.h"

JexStringC ngt_FileSystemInteractionC::m_DirStr("Directory: ");
JexStringC ngt_FileSystemInteractionC::m_EnterLocStr("Enter Location: ");
JexStringC ngt_FileSystemInteractionC::m_ConfirmStr("Continue ? ");

ngt_FileSystemInteractionC::ngt_FileSystemInteractionC(ngt_InteractionManagerC* p_poIntMgr)
    : ngi_FileSystemInteractionI(
          p_poIntMgr->ObtainStringManager(), ngt_LogInteractionOf(p_poIntMgr)),
      m_IntMgrP(p_poIntMgr),
      m_FirstKey(1) {
    Initialize(p_poIntMgr);
}

void ngt_FileSystemInteractionC::Initialize(ngt_InteractionManagerC* p_poIntMgr) {
    static const ngt_ScreenTextT texts[] = {
        {&m_DirStr, 0xE08D0008, "\001\001i\001Directory: "},
        {&m_EnterLocStr, 0xE08D0009, "\001\001i\001Enter Location: "},
        {&m_ConfirmStr, 0xE08D000A, "\001\001i\001Continue ? "},
    };
    ngt_LoadScreenTexts(p_poIntMgr, texts);
}

void ngt_FileSystemInteractionC::DirCB(ngt_ConsoleOutputC* p_poDisplay, int p_nChar, void*) {
    if (p_poDisplay == nullptr) {
        CMN_ASSERT_MSG(false, "p_DisplayP != NULL");
        return;
    }
    p_poDisplay->OutputVA("%c", p_nChar);
}

int ngt_FileSystemInteractionC::SelectDirectory(char* p_sDirectory, int p_nBufferSize,
                                                const ngi_OutputStringC* p_poText,
                                                const ngi_OutputStringC* p_poHeading, int p_nAllowed,
                                                int p_nDefault) {
    // The buffer's content, bounded by its size even when unterminated.
    JexStringC start;
    if (p_sDirectory != nullptr && p_nBufferSize > 0) {
        start = JexStringC(std::string(p_sDirectory, strnlen(p_sDirectory, static_cast<size_t>(p_nBufferSize))).c_str());
    }
    JexStringC line;
    {
        const ngt_ConsoleSessionC console;
        const PositionT corner{g_InputWindowPosX, g_InputWindowPosY};
        console.Out().ClearRect(corner, console.Out().GetDimension());
        console.Out().SetCursorPosition(corner);
        console.Out().Output(m_DirStr);
        console.PrintLine(ngt_TextOf(p_poHeading));
        console.PrintLine(ngt_TextOf(p_poText));
        console.Out().Output(m_EnterLocStr);
        if (p_sDirectory != nullptr) {
            console.Out().Output(start);
            m_FirstKey = 1;
        }
        line = ngt_ConsoleInputC::GetLineEx(&console.Out(), DirCB, this, start);
        if (line.isEmpty() && p_sDirectory != nullptr) {
            line = start;
        }
        console.Print("\n");
        console.Out().Output(m_ConfirmStr);
    }
    auto* query = static_cast<ngt_QueryInteractionC*>(m_IntMgrP->ObtainObject(ngi_QueryInteractionI::m_nClassId));
    const int answer = query->GetInput(p_nAllowed, p_nDefault);
    m_IntMgrP->ReleaseObject(query);
    if ((answer & (RESPONSE_YES | RESPONSE_OK)) != 0 && !line.isEmpty() && p_sDirectory != nullptr &&
        p_nBufferSize > 0) {
        const int n = line.length() < p_nBufferSize - 1 ? line.length() : p_nBufferSize - 1;
        std::memcpy(p_sDirectory, line.c_str(), static_cast<size_t>(n));
        p_sDirectory[n] = '\0';
    }
    return ngi_FileSystemInteractionI::SelectDirectory(p_sDirectory, p_nBufferSize, p_poText, p_poHeading,
                                                       p_nAllowed, answer);
}
