// Credentials removed from payload bytes before they go into a data trace.
#pragma once

#include <cstddef>
#include <string>

// A copy of len bytes of data in which the values of Authorization and
// Proxy-Authorization header lines and of FTP PASS commands are replaced by
// '*' (names matched ignoring case at the start of a line) and the passwords
// of "scheme://user:password@" URLs by "****".
std::string MaskCredentials(const char* data, size_t len);
