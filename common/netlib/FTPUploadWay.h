// Which way uploads go to one FTP folder. A copy goes up under a temporary
// name and takes its final name once delivered, where the server takes both;
// a drop box that refuses the temporary name (dot names) or the rename
// (store-only folders) gets the copy under its final name, as `curl -T`
// sends it, and so do the later copies to that folder. The way is kept for
// the life of the process (one run) and logged once per folder with the
// reason; a folder that takes copies only under their final names is also
// kept in the installation's file of such folders (ftp_KeepUploadWaysIn),
// so that later runs go there straight under the final name and a box that
// may neither rename nor remove keeps at most one temporary of an
// installation.
#pragma once

#include <string>

enum FtpUploadWayT { FtpWayUnknown = 0, FtpWayTemporary = 1, FtpWayFinal = 2 };

// p_Location names the server, the login and the folder. A folder read
// from the file of final-name folders is named in the log (NetNote) the
// first time it is asked for.
FtpUploadWayT ftp_UploadWay(const std::string& p_Location);
// Keeps the way and logs p_Why (through NetNote) the first time a way is
// kept for p_Location; a way kept before stays. A final-name folder is
// added to the file of such folders, if one is kept.
void ftp_NoteUploadWay(const std::string& p_Location, FtpUploadWayT p_Way,
                       const std::string& p_Why);
// The file of final-name folders (one location a line): read now (a file
// that is missing, is no regular file of the running user's with one name,
// or that others may write is not read), written whole by rename when a
// folder is added. "" keeps none. Ways already kept in the process stay.
void ftp_KeepUploadWaysIn(const std::string& p_File);
// Every way is forgotten (a new run in the same process), and no file is kept.
void ftp_ForgetUploadWays();
