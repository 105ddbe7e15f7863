// Directory selection on the terminal: the default directory is shown and
// extended by the keys typed (backspace removes from its end), then the
// user confirms. At end of input the line as it stands and the default
// answer are taken.
#pragma once

#include "common/comlib/JexStringC.h"
#include "ngilib/ngi_FileSystemInteractionI.h"

class ngt_ConsoleOutputC;
class ngt_InteractionManagerC;

class ngt_FileSystemInteractionC : public ngi_FileSystemInteractionI {
public:
    explicit ngt_FileSystemInteractionC(ngt_InteractionManagerC* p_poIntMgr);

    // The chosen directory goes into the buffer (cut to its size less one
    // and terminated) after a Yes or Ok; returns the answer, logged.
    int SelectDirectory(char* p_sDirectory, int p_nBufferSize, const ngi_OutputStringC* p_poText,
                        const ngi_OutputStringC* p_poHeading, int p_nAllowed, int p_nDefault) override;

    // Prints each character taken into the line.
    static void DirCB(ngt_ConsoleOutputC* p_poDisplay, int p_nChar, void* p_pClientData);

    static void Initialize(ngt_InteractionManagerC* p_poIntMgr);
    static void Finalize(ngt_InteractionManagerC*) {}

    static JexStringC m_DirStr;       // "Directory: "
    static JexStringC m_EnterLocStr;  // "Enter Location: "
    static JexStringC m_ConfirmStr;   // "Continue ? "

    ngt_InteractionManagerC* m_IntMgrP;
    BooleanT m_FirstKey;
};
