#include "ngtlib/ngt_Constants.h"

const char* const g_TextSep = " or ";
const char g_TextPrompt = ':';
const int g_InputWindowPosX = 0;
const int g_InputWindowPosY = 9;
