// WildCardDirectoryListingC: expands one absolute directory pattern with "*"
// and "?" in any component into the existing directories that match it,
// ignoring case. The walk starts at the root and prunes every branch whose
// component does not match the pattern's component at that depth, so it
// touches only the directories along matching paths. A pattern without
// wildcards comes back as itself.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileListSinkI.h"
#include "common/file/FileNameArrayC.h"
#include "common/file/FileNameC.h"

class WildCardDirectoryListingC : public FileListSinkI {
  public:
    WildCardDirectoryListingC();
    ~WildCardDirectoryListingC() override;

    // The walk's callbacks: files and unreadable entries are passed over.
    ActionT addFile(FileNameC* p_File) override;
    ActionT addDir(FileNameC* p_Directory) override;
    ActionT warning(const FileNameC* p_Name, ErrorT p_Error) override;

    // Expands the pattern afresh; always 0 (problems are logged).
    virtual ErrorT listAll(StringC p_Pattern);
    virtual ErrorT listAll(FileNameC p_Pattern);
    // The last expansion's matches in the order the walk met them; owned by
    // this object and valid until the next listAll.
    virtual FileNameArrayC* MatchedDirectoryList();

    WildCardDirectoryListingC(const WildCardDirectoryListingC&) = delete;
    WildCardDirectoryListingC& operator=(const WildCardDirectoryListingC&) = delete;

  private:
    FileNameC m_Directory;
    // Entry k: the pattern's first k + 1 components.
    FileNameArrayC m_DirectoryArray;
    FileNameArrayC* m_MatchedDirectoryArray;
};
