/*
 * Holds a replaceable secret under a mutex: Set stores a private copy and Copy hands out a fresh
 * array, so neither shares memory with its caller.
 */
#include "seclib/sec_SecretSettingC.h"

#include <cstring>

#include "seclib/sec_Wipe.h"

sec_SecretSettingC::~sec_SecretSettingC() { sec_ReleaseText(m_value, m_size + 1); }

void sec_SecretSettingC::Set(const char* value, size_t size) {
    char* copy = nullptr;
    if (value != nullptr) {
        copy = new char[size + 1];
        std::memcpy(copy, value, size);
        copy[size] = '\0';
    }
    // The new array is filled before the lock is taken, so the lock covers only the wipe of the
    // old one and the swap.
    std::lock_guard<std::mutex> hold(m_lock);
    sec_ReleaseText(m_value, m_size + 1);
    m_value = copy;
    m_size = copy != nullptr ? size : 0;
}

char* sec_SecretSettingC::Copy(size_t& size) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const char* from = m_value != nullptr ? m_value : m_builtIn;
    size = m_value != nullptr ? m_size : std::strlen(m_builtIn);
    char* copy = new char[size + 1];
    std::memcpy(copy, from, size);
    copy[size] = '\0';
    return copy;
}

bool sec_SecretSettingC::IsBuiltIn() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_value == nullptr;
}
