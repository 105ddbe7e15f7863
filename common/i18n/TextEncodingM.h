// The one implementation of TextEncodingI, over its decoder and encoder
// classes, its code unit length and its preamble length.
#pragma once

#include "common/i18n/TextEncodingI.h"

template <class DecoderT, class EncoderT, size_t CodeUnitLength, size_t PreambleLength>
class TextEncodingM : public TextEncodingI {
  public:
    // preambleBytes: PreambleLength bytes with static lifetime (ignored when 0).
    explicit TextEncodingM(const U8BitT* preambleBytes = nullptr)
        : preamble(PreambleLength != 0 ? preambleBytes : nullptr) {}
    ~TextEncodingM() override {}

    TextDecoderI* getDecoder() override { return new DecoderT(this); }
    TextEncoderI* getEncoder() override { return new EncoderT(this); }
    const U8BitT* getPreamble(size_t* preambleLength) const override {
        if (preambleLength != nullptr) *preambleLength = PreambleLength;
        return preamble;
    }
    size_t getCodeUnitLength() const override { return CodeUnitLength; }

  private:
    const U8BitT* preamble;
};
