/*
 * Defines the four trace classes, whose paths share the prefix Encoding/Encryption and differ in
 * the last part.
 */
#include "seclib/sec_Trace.h"

TraceClassC g_secTrcAlgorithm = {nullptr, "Encoding/Encryption/Algorithm"};
TraceClassC g_secTrcKey = {nullptr, "Encoding/Encryption/Key"};
TraceClassC g_secTrcPassword = {nullptr, "Encoding/Encryption/Password"};
TraceClassC g_secTrcOpenSSL = {nullptr, "Encoding/Encryption/OpenSSL"};
