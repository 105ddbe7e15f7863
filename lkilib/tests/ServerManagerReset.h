// The upload and download location lists are read once per process, on
// first use: a test that reads a configuration of its own drops the lists
// an earlier test of the same process had read.
#pragma once

#include "lkilib/LkiServerManagerC.h"

namespace lkitest {

inline void forgetServerManagers() {
    delete LkiServerManagerC::s_UploadManager;
    LkiServerManagerC::s_UploadManager = nullptr;
    delete LkiServerManagerC::s_DownloadManager;
    LkiServerManagerC::s_DownloadManager = nullptr;
}

}  // namespace lkitest
