// The transfer library's message table: a default text for every code the
// library records, so that no failure reaches a log as a bare number. A
// failure that knows more (the server's reply line, the host name, the
// seconds waited) adds it after the text (NetDetailRecord).
#pragma once

#include <string>

#include "common/error/api/MessageTableC.h"

extern const MessageTableC c_netMessages;

// The default record of code (no arguments), or null.
const char* NetRecord(ErrorT code);

// The record of code ("HTTP error N" for a refused status code 0xE0500000
// | N) with ": " and detail after its text; the detail is taken literally
// (a '%' in it is doubled).
std::string NetDetailRecord(ErrorT code, const std::string& detail);

// A record of text alone, taken literally (for a failure whose words say
// more than its code's text).
std::string NetTextRecord(const std::string& text);

// Peer text (a status or reply line) as a log may show it: control
// characters become '?', and a long line is cut at 200 bytes.
std::string NetPrintable(const std::string& line);
