// lki_FileRetrieverI: retrieves the resource a URL names into a file, with
// the progress of a batch. The slot order is a binary interface.
#pragma once

#include <cstddef>
#include <cstdint>

class ngi_InformInteractionI;
class ngi_InteractionManagerI;

enum lki_FileRetrieverRetCodeT { FIL_RET_FAILED = 0, FIL_RET_SUCCESS = 1, FIL_RET_CANCELLED = 2 };

// Where one retrieval stands in a batch; passed by value.
struct lki_FileRetrieverProgressInfoT {
    char m_sFileType[32] = {};       // what is retrieved ("file" when empty)
    int m_nFiles = 1;                // files in the batch
    int m_nFileNo = 1;               // this file's position (below 1 counts as 1)
    int64_t m_nExpectedFileSize = 0;
    int64_t m_nTotalDownload = 0;    // bytes of the whole batch
    int64_t m_nDownloadedAlready = 0;
};

static_assert(sizeof(lki_FileRetrieverProgressInfoT) == 64, "32 bytes of text, two ints, three 64-bit fields");
static_assert(offsetof(lki_FileRetrieverProgressInfoT, m_nFiles) == 32 &&
                  offsetof(lki_FileRetrieverProgressInfoT, m_nFileNo) == 36 &&
                  offsetof(lki_FileRetrieverProgressInfoT, m_nExpectedFileSize) == 40 &&
                  offsetof(lki_FileRetrieverProgressInfoT, m_nTotalDownload) == 48 &&
                  offsetof(lki_FileRetrieverProgressInfoT, m_nDownloadedAlready) == 56,
              "progress information layout");

// Slot order: destructor, RetrieveFromURL.
class lki_FileRetrieverI {
public:
    // Resets the interaction manager to null.
    virtual ~lki_FileRetrieverI() { m_poIntMgr = nullptr; }
    virtual lki_FileRetrieverRetCodeT RetrieveFromURL(const char* p_sURL, const char* p_sDestination,
                                                      ngi_InformInteractionI* p_poInform,
                                                      lki_FileRetrieverProgressInfoT p_oProgressInfo) = 0;

    ngi_InteractionManagerI* m_poIntMgr = nullptr;  // not owned
};
