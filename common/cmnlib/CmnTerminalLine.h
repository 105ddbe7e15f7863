// One line on the terminal (the standard error) for a refusal or failure
// that the administrator must see where the log is not read or not open:
// the message's text as the log gives it, the texts it carries with their
// control characters escaped.
#pragma once

#include <string>

namespace cmnterminal {

// Writes the formatted line and a line break to the standard error.
void PrintFormatted(const char* p_Format, ...);

// The message text without its record prefix ("\001\001e\001").
const char* LineText(const char* p_Text);

// A text argument with its control characters escaped; numbers as they are.
std::string Held(const std::string& p_Text);
inline std::string Held(const char* p_Text) {
    return Held(std::string(p_Text != nullptr ? p_Text : ""));
}
inline int Held(int p_Value) { return p_Value; }
inline unsigned Held(unsigned p_Value) { return p_Value; }

inline const char* Passed(const std::string& p_Text) { return p_Text.c_str(); }
inline int Passed(int p_Value) { return p_Value; }
inline unsigned Passed(unsigned p_Value) { return p_Value; }

}  // namespace cmnterminal

// p_Text (a message text with %1$s-style references) formatted with
// p_Args: texts (escaped) and numbers.
template <class... ArgsT>
void CmnTerminalLine(const char* p_Text, const ArgsT&... p_Args) {
    cmnterminal::PrintFormatted(cmnterminal::LineText(p_Text),
                                cmnterminal::Passed(cmnterminal::Held(p_Args))...);
}
