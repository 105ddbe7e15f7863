// Texts from outside (file names, a tool's or a peer's lines) shown in the
// log or on the terminal: control characters become visible escapes, so
// that no such text can start a line of its own or steer the terminal.
#pragma once

#include <string>

// Whether p_Text (UTF-8) holds a control character: C0 (0x00-0x1F), DEL or
// C1 (U+0080-U+009F).
bool CmnHasControls(const std::string& p_Text);

// p_Text with each control character escaped: LF, CR and tab as "\n", "\r"
// and "\t", another C0 character or DEL as "\x" and two hexadecimal digits,
// a C1 character as "\u00" and two. Everything else, backslashes included,
// stays as it is, so that an escaped text escapes to itself.
std::string CmnEscapeControls(const std::string& p_Text);
