// RemoteDirStackC: the folders a remote walk has still to list, each an
// owned name.
#pragma once

#include "common/containr/BlobArrayC.h"
#include "common/file/FileNameC.h"

struct RemoteDirStackEntC {
    FileNameC* dirname_p;  // owned
};

// Slot order (that of BlobArrayC): destructor, clear, destroy, resize.
class RemoteDirStackC : public BlobArrayC {
public:
    RemoteDirStackC() : BlobArrayC(sizeof(RemoteDirStackEntC)) {}
    ~RemoteDirStackC() override { destroyAll(); }

    void push(const RemoteDirStackEntC& entry) { add(&entry); }
    // The top entry, taken out; its name now belongs to the caller.
    RemoteDirStackEntC pop();
    // The entry i places below the top (0: the top).
    RemoteDirStackEntC top(size_t i = 0) const;
    // Deletes the top entry's name and takes the entry out.
    void explode();
    // Empties the array; names are not deleted.
    void clear() override { BlobArrayC::clear(); }
    void destroy(void* element) override;
    using BlobArrayC::destroy;
};
