// The end of an upload's data connection. In FTP's stream mode the end of
// the connection is the end of the file, and a server's kernel takes and
// acknowledges bytes that the server never reads: only the way the
// connection ends tells whether the server took the file. After the file's
// last byte the sending side is shut, and the server must then close its
// side in order (end of file) within the deadline. A close before the
// file's end was sent, a reset (a server that closed with bytes unread) or
// no close in time means the server did not take the whole file.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/netlib/NetTypes.h"

// While an upload's data go out its socket closes abortively (SO_LINGER
// with a zero time, p_On): a run killed meanwhile leaves the server a reset,
// never the orderly end that in stream mode ends the file. Off again, the
// connection ends in order.
void ftp_AbortiveClose(int p_Fd, bool p_On);

// p_Fd is the upload's connected data socket, p_Sent the bytes written on
// it, p_Server the server's name for the failure's words; p_Seconds bounds
// the wait (0: 600 seconds). The orderly end starts here: the abortive
// close is turned off before the sending side is shut.
// 0 when the server closed in order; otherwise 0xE0500459 (it ended early,
// reset the connection or sent more than 64 KB on it), 0xE0500013 (no
// close in time) or the system's code when the socket cannot be shut. The
// failure's words go to NetFailureWords and to p_Words ("" on success).
ErrorT ftp_EndUpload(int p_Fd, U64BitT p_Sent, StreamTimeT p_Seconds, const std::string& p_Server,
                     std::string& p_Words);
