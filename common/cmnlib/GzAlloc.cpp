#include "common/cmnlib/GzAlloc.h"

#include <new>

voidpf newmalloc(uInt size) { return new (std::nothrow) unsigned char[size]; }

void newfree(voidpf block) { delete[] static_cast<unsigned char*>(block); }
