// Small text helpers shared by the index line classes.
#pragma once

#include <cstdio>
#include <string>

namespace webtext {

// A new[] copy, null for null.
char* Dup(const char* p_s);
// Replaces *p_pTarget (freed) with a copy of p_s.
void Assign(char*& p_pTarget, const char* p_s);
// Equal ignoring ASCII case; null equals only null.
bool IEqual(const char* p_a, const char* p_b);
// Whether p_s begins with p_prefix ignoring ASCII case.
bool IStarts(const char* p_s, const char* p_prefix);
bool IsBlank(char p_c);
inline const char* OrEmpty(const char* p_s) { return p_s != nullptr ? p_s : ""; }
// p_s without its trailing white space.
std::string TrimRight(const char* p_s);
// The written form of a text: as it is when it holds only letters, digits
// and '.', else in double quotes with C escapes.
size_t FormLength(const char* p_s);
void AppendForm(std::string& p_Out, const char* p_s);
// Writes p_s; with p_bEscape a '$' goes before every '$' and '%'. False when
// a write fails.
bool WriteText(FILE* p_fp, const char* p_s, bool p_bEscape);
// An unsigned decimal number at p_s (leading white space skipped, reading
// stops at the first other character). False when no digit is there or the
// number exceeds p_nMax; p_nOut is then 0.
bool ReadUnsigned(const char* p_s, unsigned long long p_nMax, unsigned long long& p_nOut);
// Whether the name holds Password, Key or Authentication in any case: such
// task variables never go into index text.
bool IsSecretName(const char* p_sName);
// p_s with every $(Name) reference (and, with p_bOld, every $Name reference)
// to a secret name removed; the $ and % escapes are kept as they are.
std::string DropSecretReferences(const char* p_s, bool p_bOld);
// p_dir and p_name joined with '/', added only when p_dir is not empty and
// does not end with '/'.
std::string JoinPath(const char* p_dir, const char* p_name);
// ExpandPath of a fresh variable list after DropSecretReferences; a new[]
// text, null for null.
char* Expand(const char* p_s, bool p_bSlashes, bool p_bOld);

}  // namespace webtext
