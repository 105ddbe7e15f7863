// Folders and files named by a setting or the environment, made absolute
// against the folder the run started in. The run changes its working folder
// (the upload goes into the folder it sends from), so a relative name would
// lead elsewhere at each step; a leading '~' is a shell's notation, which no
// setting expands, so it is refused rather than taken as a folder named "~".
#pragma once

#include <string>

// The folder the process worked in when this was first asked (start-up asks
// before anything changes it); empty when the system cannot say.
const std::string& env_StartFolder();

// p_Path when absolute; else the start folder joined with it ("./" steps and
// doubled separators dropped). Empty p_Path stays empty. A p_Path that
// starts with '~' is refused: the result is empty and p_Problem says why.
std::string env_AbsolutePath(const std::string& p_Path, std::string* p_Problem);
