// Which refusal of one file a server will say again for that name ("for
// good"), and which may pass. A copy refused for good waits, marked, and
// the copies made after it wait behind it until a full inventory
// supersedes them; a passing refusal keeps the copy in line, to be sent
// again with what follows it.
#pragma once

// An HTTP status answered to a PUT: for good only where the server says it
// cannot take such a request at all (501 Not Implemented, 505, 506, 508
// Loop Detected, 510). 500, 502-504, 507 Insufficient Storage and every
// other 5yz may pass.
bool NetPutRefusedForGood(int p_Status);
// An FTP reply to a STOR before any data: every 5yz (550 not allowed, 553
// a name not allowed, a command not understood) but 552, a storage
// allocation (a quota) exceeded, which may pass.
bool NetStoreRefusedForGood(long p_Reply);
