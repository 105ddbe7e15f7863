// The tamper seal of an inventory file: "<!--", the AES-256-ECB encryption
// of the file's hexadecimal MD5 under the key md5(key text), as 64
// lower-case hexadecimal characters, and "-->", appended without line breaks.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "tracker/trklib/TrkWrittenFile.h"

// The 64 hexadecimal characters sealing a 32-character digest text.
std::string TrkTamperSealText(const char* digest, const std::string& keyText);

// Appends the seal of the file's present bytes to the file at path: its
// bytes and the seal go to a new file beside it, renamed over it once
// whole, with the old file's mode. Only a regular file is read (a link at
// the name is not followed, a pipe not waited on). 0, or 0x80000001 when
// the file cannot be read or the new one written, the file then as it was.
ErrorT TrkAppendTamperSeal(const char* path, const std::string& keyText);
// The same for a file this run wrote: read only while the name holds
// p_Written (TrkOpenWritten), which then names the sealed file.
ErrorT TrkAppendTamperSeal(const char* path, const std::string& keyText, TrkFileIdT& p_Written);
// The bytes of the file at p_Source and their seal, written to a new file
// renamed over p_Target once whole (the source as it was); p_Written
// becomes the new file's identity.
ErrorT TrkWriteSealedCopy(const char* p_Source, const char* p_Target, const std::string& keyText,
                          TrkFileIdT& p_Written);
