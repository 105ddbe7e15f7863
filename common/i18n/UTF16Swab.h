// Which UTF-16 encoding object is written byte-swapped on this machine.
#pragma once

#include "common/i18n/TextEncodingI.h"

// UTF16BE() on a little-endian machine, UTF16LE() on a big-endian one.
TextEncodingI* UTF16EncodingNeedingSwab();
// The other one: the machine's own order.
TextEncodingI* UTF16EncodingNotNeedingSwab();
