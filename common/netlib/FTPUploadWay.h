// Which way a run's uploads go to one FTP folder. A copy goes up under a
// temporary name and takes its final name once delivered, where the server
// takes both; a drop box that refuses the temporary name (dot names) or the
// rename (store-only folders) gets the copy under its final name, as
// `curl -T` sends it, and so do that run's later copies to that folder.
// The way is kept for the life of the process (one run) and logged once per
// folder with the reason.
#pragma once

#include <string>

enum FtpUploadWayT { FtpWayUnknown = 0, FtpWayTemporary = 1, FtpWayFinal = 2 };

// p_Location names the server, the login and the folder.
FtpUploadWayT ftp_UploadWay(const std::string& p_Location);
// Keeps the way and logs p_Why (through NetNote) the first time a way is
// kept for p_Location; a way kept before stays.
void ftp_NoteUploadWay(const std::string& p_Location, FtpUploadWayT p_Way,
                       const std::string& p_Why);
// Every way is forgotten (a new run in the same process).
void ftp_ForgetUploadWays();
