// The reading of an FTP LIST answer: Unix and DOS listing lines into
// directory and file names for a listing sink.
#pragma once

#include <string>

#include "common/file/FileListSinkI.h"

// Lines are cut at line feeds and trimmed; empty lines, lines of neither
// form (a "total" line) and entries whose name is empty, ".", "..", or
// holds '/' or NUL are skipped. A symbolic link ('l') is named by the text
// before " -> ". Stops at the first answer of Ascend or Abort.
void ftp_ParseListingText(const std::string& p_Text, FileListSinkI* p_Sink);

// The name and kind one listing line gives; false for a line of neither
// form or a refused name.
bool ftp_ParseListingLine(const std::string& p_Line, std::string& p_Name, bool& p_IsDir);
