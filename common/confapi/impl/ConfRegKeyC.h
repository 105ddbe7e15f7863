// ConfRegKeyC: one entry of the store's open-key table.
#pragma once

#include "common/string/api/StringC.h"

class ConfRegIniFileC;

// A root or structural key has no file; its key string is its full name.
// A file key's key string is its section name in its file.
class ConfRegKeyC {
public:
    ConfRegKeyC(const StringC& key, ConfRegIniFileC* fileRef, int refCount)
        : m_key(key), m_fileRef(fileRef), m_refCount(refCount) {}

    const StringC& getKeyString() const { return m_key; }
    // The file that backs the key; null for a root or structural key.
    ConfRegIniFileC* getFileRef() const { return m_fileRef; }
    int getRefCount() const { return m_refCount; }
    void addHandle() { ++m_refCount; }
    void removeHandle() { --m_refCount; }
    // Keys of a file that another replaced move to the replacement.
    void setFileRef(ConfRegIniFileC* fileRef) { m_fileRef = fileRef; }

    StringC m_key;
    ConfRegIniFileC* m_fileRef;  // not owned
    int m_refCount;              // open handles
};
