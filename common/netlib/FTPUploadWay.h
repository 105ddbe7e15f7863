// Which way uploads go to one FTP folder. A copy goes up under a temporary
// name and takes its final name once delivered, where the server takes both;
// a drop box that refuses the temporary name (dot names) or the rename
// (store-only folders) gets the copy under its final name, as `curl -T`
// sends it. The way is kept for the life of the process (one run) and
// logged once per folder with the reason.
//
// What a refusal teaches is kept in the installation's file of final-name
// folders (ftp_KeepUploadWaysIn), only on proof: an answer that says the
// command is not allowed, or a refusal of the same code met again in a
// later run. Such a folder gets the later copies of the run and of the
// next c_ftpWayRetryRuns runs under their final names (a box that may
// neither rename nor remove keeps at most one temporary of an installation
// for that long); the run after them tries the temporary again. A refusal
// that may pass (a busy file) sends that one copy under its final name and
// is only noted in the file, for the next run to compare. A folder is keyed
// by what the server sees: "user@host:port folder", the user being the
// login the server took.
//
// The file: a first line "# FTP upload ways 2", then one folder a line,
// "final RUNS KEY" (RUNS the runs left before the temporary is tried again,
// or "always" for a line set by hand) or "once CODE KEY" (one refusal of
// that reply code met). A file without the first line holds one KEY a line,
// each taken as "final" with c_ftpWayRetryRuns runs left.
#pragma once

#include <string>

enum FtpUploadWayT { FtpWayUnknown = 0, FtpWayTemporary = 1, FtpWayFinal = 2 };

// The runs that send to a final-name folder under final names before one
// tries the temporary again.
constexpr unsigned c_ftpWayRetryRuns = 10;

// p_Location names the server, the login and the folder. A folder read
// from the file of final-name folders is named in the log (NetNote) the
// first time it is asked for in a run, and that run counts against its
// bound; the run past the bound gets FtpWayUnknown (try the temporary).
FtpUploadWayT ftp_UploadWay(const std::string& p_Location);
// The temporary way worked (FtpWayTemporary): kept for the run, logged
// (p_Why, through NetNote) the first time, and whatever the file held of
// the folder is dropped. FtpWayFinal keeps the folder as final names only,
// as a proof would (tests and callers that know).
void ftp_NoteUploadWay(const std::string& p_Location, FtpUploadWayT p_Way,
                       const std::string& p_Why);
// The temporary way was refused in this run with reply code p_Code (the
// copy goes up under its final name). p_Proof: the answer says the command
// is not allowed. With a proof, or the same code kept from an earlier run,
// the folder becomes final names only (said once as a WARNING, with how to
// undo it); otherwise the refusal is noted (p_Why) and kept for the next run.
// True when the folder is now final names only.
bool ftp_NoteRefusedWay(const std::string& p_Location, long p_Code, bool p_Proof,
                        const std::string& p_Why);
// The file of final-name folders: read now, opened without following a
// link, only when it is a regular file of the running user's with one name
// that others may not write (OwnMarkFile.h), and written whole by rename
// when what it holds changes. Another user's entry or a link at its name
// is named in a WARNING and left as it is: nothing is read or kept in it
// in this run. "" keeps none. Ways already kept in the process stay.
void ftp_KeepUploadWaysIn(const std::string& p_File);
// Every way is forgotten (a new run in the same process), and no file is kept.
void ftp_ForgetUploadWays();
