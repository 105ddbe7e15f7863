/*
 * Ties a transfer stream to its control connection: each constructor builds the FTPDataC base
 * first, then ftp_BindData hands the connection this stream as both its data side and its watcher.
 */
#include "common/netlib/FTPGetC.h"

#include "common/netlib/FTPC.h"
#include "common/netlib/FTPText.h"

void ftp_BindData(FTPDataC* p_Data, FTPC* p_Control) {
    if (p_Control == nullptr) return;
    p_Control->SetData(p_Data);
    p_Control->SetWatcher(p_Data);
    p_Data->release_control = true;
}

FTPGetC::FTPGetC(FTPC* control, const char* path, StreamWatcherC* watcher)
    : FTPDataC(nullptr, ftp_GetPath(path).c_str(), false, control, watcher) {
    ftp_BindData(this, control);
}

FTPPutC::FTPPutC(FTPC* control, const char* path, StreamWatcherC* watcher)
    : FTPDataC(nullptr, path, true, control, watcher) {
    ftp_BindData(this, control);
}
