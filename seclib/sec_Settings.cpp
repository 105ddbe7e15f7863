/*
 * Keeps each setting in a function-local static, built on the first call; the two secrets lock
 * themselves, while the salt is a relaxed atomic because it orders no other data.
 */
#include "seclib/sec_Settings.h"

#include <atomic>

#include "seclib/sec_Defaults.h"

namespace {

std::atomic<uint8_t>& saltSetting() {
    static std::atomic<uint8_t> s_salt{c_defaultPbkdf2Salt};
    return s_salt;
}

}  // namespace

sec_SecretSettingC& sec_CredFileDefaultKey() {
    static sec_SecretSettingC s_key(c_sDefaultCredFileKey);
    return s_key;
}

sec_SecretSettingC& sec_PasswordPassphrase() {
    static sec_SecretSettingC s_passphrase(c_sDefaultPassphrase);
    return s_passphrase;
}

uint8_t sec_Pbkdf2Salt() { return saltSetting().load(std::memory_order_relaxed); }

void sec_SetPbkdf2Salt(uint8_t salt) { saltSetting().store(salt, std::memory_order_relaxed); }
