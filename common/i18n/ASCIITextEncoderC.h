// Encodes to ASCII; a character above 0x7F is written as "~" and is lossy.
#pragma once

#include "common/i18n/SingleByteTextEncoderC.h"

class ASCIITextEncoderC : public SingleByteTextEncoderC {
  public:
    explicit ASCIITextEncoderC(TextEncodingI* encoding) : SingleByteTextEncoderC(encoding, 0x7F) {}
};
