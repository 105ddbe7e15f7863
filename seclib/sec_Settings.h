// The settings of the ciphers, each with the default of sec_Defaults.h. The
// start-up sets them from the configuration before the first upload; until
// then, and for anything not configured, the defaults apply.
#pragma once

#include <cstdint>

#include "seclib/sec_SecretSettingC.h"

// The credential file key used when UploadCredFileKey is empty.
sec_SecretSettingC& sec_CredFileDefaultKey();
// The passphrase of the stored passwords.
sec_SecretSettingC& sec_PasswordPassphrase();
// The salt byte of both PBKDF2 derivations.
uint8_t sec_Pbkdf2Salt();
void sec_SetPbkdf2Salt(uint8_t salt);
