// Decodes ASCII; a byte of 0x80 or more becomes U+FFFD.
#pragma once

#include "common/i18n/SingleByteTextDecoderC.h"

class ASCIITextDecoderC : public SingleByteTextDecoderC {
  public:
    explicit ASCIITextDecoderC(TextEncodingI* encoding) : SingleByteTextDecoderC(encoding, 0x7F) {}
};
