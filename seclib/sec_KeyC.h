// sec_KeyC: raw key bytes, wiped before their memory is freed.
#pragma once

class sec_KeyC {
public:
    // Copies size bytes.
    sec_KeyC(const void* key, unsigned long size);
    sec_KeyC(const sec_KeyC& other);
    sec_KeyC& operator=(const sec_KeyC&) = delete;
    ~sec_KeyC();

    unsigned long GetSize() const { return m_nSize; }
    // The bytes; the key keeps them.
    unsigned char* GetRawKey() const { return m_Key; }

    unsigned char* m_Key;  // owned; never null
    unsigned long m_nSize;

private:
    void copy(const void* key, unsigned long size);
};
