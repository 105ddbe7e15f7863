// The installation's mark in the names of its FTP temporaries. Two
// installations (two data folders of one machine, machines of one host
// name) that send copies of one name to one folder at once never write
// under one temporary, and the next run of an installation replaces what a
// killed run of it left, as its temporary has the same name again.
//
// The mark is 16 hexadecimal digits drawn from the kernel's random source
// once and kept in a file of the installation (ftp_KeepPartTagIn); where
// that file cannot be read or written, the process draws a mark of its own.
#pragma once

#include <string>

// Reads the mark from p_File, or draws one and writes it there (a file
// that is no regular file of the running user's, or that others may write,
// is not read and not replaced). "" draws a mark for the process only.
void ftp_KeepPartTagIn(const std::string& p_File);
// The mark of this process: what ftp_KeepPartTagIn found or drew; "" (no
// mark in the names) before it was called.
std::string ftp_PartTag();
// No mark from now on, as before ftp_KeepPartTagIn (tests).
void ftp_ForgetPartTag();
// Whether p_Text is a mark (16 lower-case hexadecimal digits).
bool ftp_IsPartTag(const std::string& p_Text);
