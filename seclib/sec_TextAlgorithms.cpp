/*
 * Turns streams into Base64 text and back, or copies them unchanged; results are new streams, and
 * the Base64 steps wipe their intermediate arrays before freeing them.
 */
#include "seclib/sec_TextAlgorithms.h"

#include <climits>
#include <cstring>

#include "common/netlib/Base64.h"
#include "seclib/sec_Wipe.h"

sec_DataStreamC* sec_Base64C::Encrypt(const sec_DataStreamC* data) {
    // Four characters per three bytes plus the terminator must fit in an int. With a 32-bit int
    // the limit is 1610612730 bytes, which give 2147483640 characters; longer data gives null.
    if (data->GetSize() > static_cast<unsigned long>(INT_MAX / 4 * 3 - 3)) {
        return nullptr;
    }
    const int size = static_cast<int>(data->GetSize());
    char* text = Base64::Encode(reinterpret_cast<const char*>(data->GetData()), size);
    sec_DataStreamC* out = new sec_DataStreamC(text);
    sec_ReleaseText(text, std::strlen(text) + 1);
    return out;
}

sec_DataStreamC* sec_Base64C::Decrypt(const sec_DataStreamC* data) {
    const unsigned char* bytes = data->GetData();
    // Stored text carries its zero byte while bare text may not; stopping at the first zero or at
    // the end accepts both.
    const void* nul = std::memchr(bytes, 0, data->GetSize());
    const size_t length =
        nul != nullptr ? static_cast<const unsigned char*>(nul) - bytes : data->GetSize();
    char* text = new char[length + 1];
    std::memcpy(text, bytes, length);
    text[length] = '\0';
    int size = 0;
    char* decoded = Base64::Decode(text, &size);
    sec_ReleaseText(text, length + 1);
    sec_DataStreamC* out = new sec_DataStreamC(decoded, static_cast<unsigned long>(size));
    // Base64::Decode's array: three bytes per group of four and five more.
    sec_ReleaseText(decoded, length / 4 * 3 + 5);
    return out;
}

sec_DataStreamC* sec_PlainTextC::Encrypt(const sec_DataStreamC* data) {
    return new sec_DataStreamC(*data);
}

sec_DataStreamC* sec_PlainTextC::Decrypt(const sec_DataStreamC* data) {
    return new sec_DataStreamC(*data);
}
