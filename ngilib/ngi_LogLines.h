// How the base interactions log: a message is formed through the string
// manager and handed to the log interaction. Nothing at all happens when
// either is missing.
#pragma once

#include "ngilib/ngi_Messages.h"

class ngi_LogInteractionI;
class ngi_OutputStringC;
class ngi_StringManagerI;

class ngi_LogLinesC {
public:
    ngi_LogLinesC(ngi_StringManagerI* p_poStringMgr, ngi_LogInteractionI* p_poLogInt)
        : m_poStringMgr(p_poStringMgr), m_poLogInt(p_poLogInt) {}

    bool Active() const { return m_poStringMgr != nullptr && m_poLogInt != nullptr; }
    // The message formed with one text argument ("" for null).
    void Message(const ngi_MessageT& p_oMessage, const char* p_sArgument = nullptr) const;
    // p_sFormat (a plain format of one %s) with p_sText as its argument, so a
    // '%' in the text stays as it stands.
    void Plain(const char* p_sFormat, const char* p_sText) const;
    // A text from outside (a server's realm, a folder name) on a line of its
    // own, its control characters escaped so that a line feed in it cannot
    // start another entry.
    void Outside(const char* p_sText) const;
    void Separator() const { Message(ngi_msgSeparator); }
    // The answer line; nothing for a value without one.
    void Answer(int p_nAnswer) const;

private:
    ngi_StringManagerI* m_poStringMgr;
    ngi_LogInteractionI* m_poLogInt;
};

// The text of an output string, "" when there is none.
const char* ngi_TextOf(const ngi_OutputStringC* p_poText);
