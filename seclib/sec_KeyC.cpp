#include "seclib/sec_KeyC.h"

#include <cstring>

#include "seclib/sec_Wipe.h"

sec_KeyC::sec_KeyC(const void* key, unsigned long size) { copy(key, size); }

sec_KeyC::sec_KeyC(const sec_KeyC& other) { copy(other.m_Key, other.m_nSize); }

sec_KeyC::~sec_KeyC() { sec_ReleaseBytes(m_Key, m_nSize); }

void sec_KeyC::copy(const void* key, unsigned long size) {
    m_Key = new unsigned char[size > 0 ? size : 1];
    m_nSize = size;
    if (size > 0) {
        std::memcpy(m_Key, key, size);
    }
}
