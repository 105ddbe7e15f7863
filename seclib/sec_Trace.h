// The trace classes of the password ciphers. The passphrase and every key
// stay out of them.
#pragma once

#include "common/tracing/api/TraceClassC.h"

extern TraceClassC g_secTrcAlgorithm;  // "Encoding/Encryption/Algorithm"
extern TraceClassC g_secTrcKey;        // "Encoding/Encryption/Key"
extern TraceClassC g_secTrcPassword;   // "Encoding/Encryption/Password"
extern TraceClassC g_secTrcOpenSSL;    // "Encoding/Encryption/OpenSSL"
