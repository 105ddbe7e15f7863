// FTPGetC and FTPPutC: data streams bound to a control connection that
// the caller obtained from the pool. The control connection runs the
// transfer on its own, starting at its next TYPE reply; its reports reach
// this stream's watcher, and the connection goes back to the pool when
// this stream goes.
#pragma once

#include "common/netlib/FTPDataC.h"

class FTPGetC : public FTPDataC {
public:
    // The path loses one leading '/' and has every "%XX" decoded but
    // "%00" (so "/pub/a%20b.txt" names "pub/a b.txt" below the login
    // directory).
    FTPGetC(FTPC* control, const char* path, StreamWatcherC* watcher);
};

class FTPPutC : public FTPDataC {
public:
    // The path is used as it is.
    FTPPutC(FTPC* control, const char* path, StreamWatcherC* watcher);
};

// Binds the data stream to its control connection (both directions).
void ftp_BindData(FTPDataC* p_Data, FTPC* p_Control);
