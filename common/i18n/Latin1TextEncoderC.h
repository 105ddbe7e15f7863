// Encodes to ISO 8859-1; a character above 0xFF is written as "~" and is lossy.
#pragma once

#include "common/i18n/SingleByteTextEncoderC.h"

class Latin1TextEncoderC : public SingleByteTextEncoderC {
  public:
    explicit Latin1TextEncoderC(TextEncodingI* encoding) : SingleByteTextEncoderC(encoding, 0xFF) {}
};
