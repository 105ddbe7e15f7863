// Decodes ISO 8859-1: each byte is the code point U+0000 to U+00FF.
#pragma once

#include "common/i18n/SingleByteTextDecoderC.h"

class Latin1TextDecoderC : public SingleByteTextDecoderC {
  public:
    explicit Latin1TextDecoderC(TextEncodingI* encoding) : SingleByteTextDecoderC(encoding, 0xFF) {}
};
