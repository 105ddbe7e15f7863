// sec_SecretSettingC: a secret of the installation (a key text, a
// passphrase) with a built-in default that the configuration may replace.
#pragma once

#include <cstddef>
#include <mutex>

// Values are copied out, never handed out: a replacement cannot free bytes
// that a caller still reads. A replaced value is wiped.
class sec_SecretSettingC {
public:
    constexpr explicit sec_SecretSettingC(const char* builtIn) : m_builtIn(builtIn) {}
    ~sec_SecretSettingC();
    sec_SecretSettingC(const sec_SecretSettingC&) = delete;
    sec_SecretSettingC& operator=(const sec_SecretSettingC&) = delete;

    // Replaces the value with size bytes; null restores the built-in one.
    void Set(const char* value, size_t size);
    // The current value, followed by a zero byte that size does not count,
    // in a new[] array the caller frees with sec_ReleaseText(text, size + 1).
    char* Copy(size_t& size) const;
    // Whether the built-in value is in force.
    bool IsBuiltIn() const;

private:
    const char* m_builtIn;
    mutable std::mutex m_lock;
    char* m_value = nullptr;  // null: the built-in value
    size_t m_size = 0;
};
