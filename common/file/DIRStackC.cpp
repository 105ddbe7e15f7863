#include "common/file/DIRStackC.h"

#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"

DIRStackC::~DIRStackC() { destroyAll(); }

void DIRStackC::destroy(void* element) {
    DirStackEntC* ent = static_cast<DirStackEntC*>(element);
    delete ent->dirname;
    ent->dirname = nullptr;
    if (ent->dp != nullptr) {
        ::closedir(ent->dp);
        ent->dp = nullptr;
    }
}

void DIRStackC::push(FileNameC* dirname, DIR* dp) {
    DirStackEntC ent = {dirname, dp};
    add(&ent);
}

DirStackEntC& DIRStackC::top(size_t n) {
    CMN_ASSERT(n < size());
    return *static_cast<DirStackEntC*>((*this)[size() - 1 - n]);
}

void DIRStackC::explode() {
    if (size() > 0) {
        destroy(size() - 1);
    }
}

void DIRStackC::destroyAll() {
    while (size() > 0) {
        explode();
    }
}
