#include "seclib/sec_DataStreamC.h"

#include <cstring>
#include <new>

#include "common/cmnlib/assert.h"
#include "seclib/sec_Wipe.h"

sec_DataStreamC::sec_DataStreamC(const void* data, unsigned long size) { copy(data, size); }

sec_DataStreamC::sec_DataStreamC(const char* text) {
    if (text == nullptr) {
        text = "";
    }
    copy(text, std::strlen(text) + 1);
}

sec_DataStreamC::sec_DataStreamC(const sec_DataStreamC& other) { copy(other.m_Data, other.m_nSize); }

sec_DataStreamC::~sec_DataStreamC() { sec_ReleaseBytes(m_Data, m_nSize); }

void sec_DataStreamC::copy(const void* data, unsigned long size) {
    // One byte at least, so that an empty stream still has an array.
    m_Data = new (std::nothrow) unsigned char[size > 0 ? size : 1];
    CMN_ASSERT(m_Data != 0);
    m_nSize = m_Data != nullptr ? size : 0;
    if (m_nSize > 0) {
        std::memcpy(m_Data, data, m_nSize);
    }
}

char* sec_DataStreamC::ToString() const {
    char* text = new char[m_nSize + 1];
    if (m_nSize > 0) {
        std::memcpy(text, m_Data, m_nSize);
    }
    text[m_nSize] = '\0';
    return text;
}

void sec_DataStreamC::WipeData(void* data, size_t size) { sec_Wipe(data, size); }
