// Constants shared by the terminal interactions: how offered answers are
// separated and closed, and the top-left corner of the input window.
#pragma once

extern const char* const g_TextSep;   // " or "
extern const char g_TextPrompt;       // ':'
extern const int g_InputWindowPosX;   // 0
extern const int g_InputWindowPosY;   // 9
