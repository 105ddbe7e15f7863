// The open directories of a walk, innermost last.
#pragma once

#include <dirent.h>

#include "common/containr/BlobArrayC.h"

class FileNameC;

struct DirStackEntC {
    FileNameC* dirname;  // owned: the directory's reported name
    DIR* dp;             // the open directory
};

// Owns the names and the open directories of its entries.
class DIRStackC : public BlobArrayC {
public:
    DIRStackC() : BlobArrayC(sizeof(DirStackEntC)) {}
    ~DIRStackC() override;

    // Deletes the entry's name and closes its directory.
    void destroy(void* element) override;
    using BlobArrayC::destroy;

    void push(FileNameC* dirname, DIR* dp);
    // The n-th entry from the innermost; n must be below size().
    DirStackEntC& top(size_t n);
    // Destroys the innermost entry.
    void explode();
    // Explodes until empty.
    void destroyAll();
};
