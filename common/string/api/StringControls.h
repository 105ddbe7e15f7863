// Control characters of texts from outside made visible (see
// CmnControls.h): a message's own layout is its record's, while the texts
// it carries (names, a tool's or a peer's lines) cannot break its lines.
#pragma once

#include "common/string/api/ArgListC.h"
#include "common/string/api/StringC.h"

// p_Text with each control character escaped as CmnEscapeControls does;
// p_Text itself when it holds none.
StringC StringEscapeControls(const StringC& p_Text);

// The arguments of a message with the control characters of their texts
// (String and CharStar arguments, nested lists included) escaped: a new
// list, or p_Args itself when no text holds one.
ArgListC StringEscapeArgs(const ArgListC& p_Args);
