#include "sxklib/RemoteDirStackC.h"

#include <cstring>

RemoteDirStackEntC RemoteDirStackC::pop() {
    RemoteDirStackEntC entry = top(0);
    if (size() > 0) remove(size() - 1);
    return entry;
}

RemoteDirStackEntC RemoteDirStackC::top(size_t i) const {
    RemoteDirStackEntC entry{nullptr};
    if (i < size()) std::memcpy(&entry, (*this)[size() - 1 - i], sizeof entry);
    return entry;
}

void RemoteDirStackC::explode() {
    if (size() > 0) destroy(size() - 1);
}

void RemoteDirStackC::destroy(void* element) {
    RemoteDirStackEntC* entry = static_cast<RemoteDirStackEntC*>(element);
    delete entry->dirname_p;
    entry->dirname_p = nullptr;
}
