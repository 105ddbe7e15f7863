// Decodes UTF-16 in either byte order. A decoder of "utf16" takes its order
// from the first unit of the stream (the bytes FE FF select big-endian,
// anything else little-endian). A byte-order mark of the decoder's order is
// skipped when it is the first unit of the stream; anywhere else, and a mark
// of the other order, it is a character (U+FEFF, U+FFFE).
#pragma once

#include "common/i18n/TextDecoderWithUnusedBytesC.h"

class UTF16TextDecoderC : public TextDecoderWithUnusedBytesC {
  public:
    // encoding: UTF16(), UTF16BE() or UTF16LE().
    explicit UTF16TextDecoderC(TextEncodingI* encoding);
    ~UTF16TextDecoderC() override {}

    size_t charLen(const U8BitT* bytes, size_t byteCount) const override;
    // Measures without deciding the byte order or passing the stream start.
    size_t decodedLength(const U8BitT* bytes, size_t byteCount) override;
    size_t decodedLengthWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                            size_t* numBytesUsed) override;
    size_t decodeBytesWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                          size_t* numBytesUsed, UTF8T* utf8Chars, size_t bufLen,
                                          size_t* numChars) override;
    // The order decoded: UTF16() until the order of a "utf16" stream is known.
    TextEncodingI* fromEncoding() const override { return encoding; }
    size_t maxDecodedLength(size_t byteCount) const override { return (byteCount / 2) * 4; }

  private:
    // Byte order and stream position; decodedLength works on a copy.
    struct OrderStateT {
        TextEncodingI* order;  // UTF16() while undecided
        bool started;          // the first unit of the stream has been seen
    };
    OrderStateT currentState(bool measure) const;
    void setState(const OrderStateT& state, bool measure);
    TextEncodingI* orderFor(TextEncodingI* order, const U8BitT* bytes, size_t byteCount) const;
    size_t walk(const U8BitT* bytes, size_t byteCount, size_t* used, UTF8T* out, size_t room,
                size_t* chars, bool measure);

    TextEncodingI* encoding;
    bool m_started = false;
    OrderStateT* m_probe = nullptr;  // the copy decodedLength works on, while it runs
};
