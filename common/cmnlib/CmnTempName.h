// Temporary files beside a final name. A temporary is named
//   "." + PREFIX + "." + six random letters or digits
// in the final name's own folder (so that its rename over the final name is
// atomic), PREFIX being the final name's base name cut to at most
// c_cmnTempPrefixMax bytes at a character boundary, for example
// ".inventory.xml.gz.Qx81ab". A temporary's name is thus at most 72 bytes:
// any final name the file system takes can be written through one.
#pragma once

#include <cstddef>
#include <string>

const size_t c_cmnTempPrefixMax = 64;

// The PREFIX of the temporaries of a final base name (no folder part).
std::string CmnTempPrefix(const std::string& p_FinalBase);

// A new temporary for the path p_Final, made with mkostemp (O_CREAT|O_EXCL,
// mode 0600, close-on-exec, never following a link) plus p_Flags: its
// descriptor, its path in p_TempName; -1 with errno set when it cannot be
// made.
int CmnTempOpen(const std::string& p_Final, int p_Flags, std::string& p_TempName);

// Whether the directory entry p_Entry is named as a temporary; its PREFIX
// goes to p_Prefix when given.
bool CmnIsTempName(const std::string& p_Entry, std::string* p_Prefix = nullptr);

// Whether the directory entry p_Entry is named as the temporary of a
// writer that names its own "." + PREFIX + "." + a random number (the
// ReplacingWriterC of the refusal marks and the order file, say); its
// PREFIX goes to p_Prefix when given.
bool CmnIsNumberedTempName(const std::string& p_Entry, std::string* p_Prefix = nullptr);

// Whether the directory entry p_Entry is a temporary of the final base name
// p_FinalBase.
bool CmnIsTempNameOf(const std::string& p_Entry, const std::string& p_FinalBase);
