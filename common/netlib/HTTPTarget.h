// The request target of an HTTP request as it goes on the wire, whatever
// road it came by (a location, a file name, a server's Location): a blank
// and every byte from 0x80 up are written as %XX, as curl writes them; a
// control byte (below 0x20, or DEL) has no place in a target and refuses
// it. Everything else, '%' among it, goes as it stands.
#pragma once

#include <string>

#include "common/netlib/NetTypes.h"

constexpr ErrorT c_errHttpTargetControl = 0xE0500030;  // a request target holds a control byte

// Whether text holds a control byte (NUL to 0x1F, or DEL).
bool HttpHasControl(const std::string& text);

// The target for the wire in out; false (out empty) when target holds a
// control byte.
bool HttpWireTarget(const std::string& target, std::string& out);
