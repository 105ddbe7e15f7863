// sec_DataStreamC: the bytes passed between the password ciphers. They are
// wiped before their memory is freed.
#pragma once

#include <cstddef>

class sec_DataStreamC {
public:
    // Copies size bytes (data may be null only when size is 0).
    sec_DataStreamC(const void* data, unsigned long size);
    // Copies the text with its terminating zero byte (size is its length
    // plus 1): text carries its terminator through every cipher, so the
    // decrypted text ends at its first zero byte. Null is the empty text.
    explicit sec_DataStreamC(const char* text);
    sec_DataStreamC(const sec_DataStreamC& other);
    sec_DataStreamC& operator=(const sec_DataStreamC&) = delete;
    ~sec_DataStreamC();

    unsigned long GetSize() const { return m_nSize; }
    const unsigned char* GetData() const { return m_Data; }
    unsigned char* GetData() { return m_Data; }

    // The bytes followed by one zero byte in a new[] array the caller frees
    // (wiped first when it held a secret).
    char* ToString() const;

    // Sets size bytes at data to zero.
    static void WipeData(void* data, size_t size);

    unsigned char* m_Data;  // owned; never null
    unsigned long m_nSize;

private:
    void copy(const void* data, unsigned long size);
};
