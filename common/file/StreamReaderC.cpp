#include "common/file/StreamReaderC.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/cmnlib/assert.h"
#include "common/file/FileServiceErrors.h"
#include "common/file/FileServiceI.h"
#include "common/file/IOStreamC.h"
#include "common/i18n/TextDecoderI.h"
#include "common/i18n/TextEncodingI.h"

namespace {

constexpr size_t c_blockBytes = 1024;
constexpr size_t c_aheadBytes = 32768;
// Past this much consumed text the pending buffer is compacted.
constexpr size_t c_compactAt = 4096;

bool isUtf8Lead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The byte length of the first maxChars characters of UTF-8 text.
size_t bytesOfChars(const char* p, size_t n, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < n; ++i) {
        if (isUtf8Lead(p[i])) {
            if (chars == maxChars) {
                return i;
            }
            ++chars;
        }
    }
    return n;
}

StringC fromUtf8(const char* p, size_t n) { return StringC(p, n, StringC::CC_VALID_UTF8); }

// Gives line a new body with the text, with no temporary handle.
void setText(StringC& line, const char* p, size_t n) {
    line.str = getStringFactory(1)->CreateShared(reinterpret_cast<const U8BitT*>(p), n,
                                                 StringC::CC_VALID_UTF8);
}

// The position of the first CR or LF, or n.
size_t findBreakBytes(const char* p, size_t n) {
    const void* lf = std::memchr(p, '\n', n);
    const size_t end = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - p) : n;
    const void* cr = std::memchr(p, '\r', end);
    return cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - p) : end;
}

// As findBreakBytes. Lines are short: one pass over 16 bytes at a time for
// both characters beats two library searches per line.
size_t findBreak(const char* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; n - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (hits != 0) {
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
        }
    }
#endif
    return i + findBreakBytes(p + i, n - i);
}

bool isAscii(const unsigned char* p, size_t n) {
    unsigned char any = 0;
    for (size_t i = 0; i < n; ++i) {
        any |= p[i];
    }
    return any < 0x80;
}

// Encodings whose decoders give every ASCII byte back as it is.
bool keepsAscii(const TextEncodingI* encoding) {
    return encoding == TextEncodingI::UTF8() || encoding == TextEncodingI::LATIN1() ||
           encoding == TextEncodingI::ASCII();
}

bool startsWith(const unsigned char* block, size_t have, const U8BitT* mark, size_t len) {
    return have >= len && std::memcmp(block, mark, len) == 0;
}

}  // namespace

StreamReaderC::StreamReaderC(InputStreamC* stream, bool detectEncoding, TextEncodingI* encoding,
                             bool ownsStream)
    : stream(stream),
      ownsStream(ownsStream),
      detectEncoding(detectEncoding),
      mayHaveEncodingPreamble(false),
      decoder(nullptr),
      byteBufferLen(c_blockBytes),
      byteBuffer(new unsigned char[c_blockBytes]),
      charBufferLen(0),
      charBuffer(nullptr),
      m_pendingAt(0),
      m_readError(0),
      m_aheadAt(0),
      m_aheadEnd(0),
      m_keepsAscii(false),
      m_decoderClean(true) {
    TextEncodingI* chosen = encoding != nullptr ? encoding : TextEncodingI::SYS8();
    setEncoding(chosen);
    size_t markLen = 0;
    chosen->getPreamble(&markLen);
    mayHaveEncodingPreamble = markLen > 0;
}

StreamReaderC::~StreamReaderC() { close(); }

StreamReaderC* StreamReaderC::openFile(const FileNameC& name, bool detectEncoding,
                                       TextEncodingI* encoding, FileShareT sharing,
                                       bool wait_for_lock) {
    IOStreamC* file =
        FileService()->openFile(name, FMODE_OPEN, FACCESS_READ, sharing, wait_for_lock);
    if (file == nullptr) {
        return nullptr;
    }
    return new StreamReaderC(file, detectEncoding, encoding, true);
}

ErrorT StreamReaderC::close() {
    ErrorT err = 0;
    if (stream != nullptr && ownsStream) {
        err = stream->close();
        delete stream;
    }
    stream = nullptr;
    delete decoder;
    decoder = nullptr;
    delete[] byteBuffer;
    byteBuffer = nullptr;
    m_ahead.reset();
    m_aheadAt = m_aheadEnd = 0;
    delete[] charBuffer;
    charBuffer = nullptr;
    charBufferLen = 0;
    return err;
}

void StreamReaderC::setEncoding(TextEncodingI* encoding) {
    if (encoding == nullptr) {
        CMN_ASSERT_MSG(false, "encoding");
        return;
    }
    if (decoder != nullptr && decoder->fromEncoding() == encoding) {
        return;
    }
    delete decoder;
    decoder = encoding->getDecoder();
    m_keepsAscii = keepsAscii(decoder->fromEncoding());
    m_decoderClean = true;
    const size_t len = decoder->maxDecodedLength(c_blockBytes) + 4;
    if (len != charBufferLen) {
        delete[] charBuffer;
        charBuffer = new UTF8T[len];
        charBufferLen = len;
    }
}

StringC* StreamReaderC::read(size_t maxCharacters) {
    while (maxCharacters > pendingBytes() * 2 / 3 && fillBlock()) {
    }
    if (pendingBytes() == 0) {
        return nullptr;
    }
    const char* p = m_pending.data() + m_pendingAt;
    const size_t take = bytesOfChars(p, pendingBytes(), maxCharacters);
    StringC* result = new StringC(fromUtf8(p, take));
    consume(take);
    return result;
}

void StreamReaderC::unRead(StringC chars) {
    const UTF8T* p = chars.utf8();
    const size_t n = chars.utf8Bytes();
    if (n <= m_pendingAt) {
        m_pendingAt -= n;
        std::memcpy(&m_pending[m_pendingAt], p, n);
    } else {
        m_pending.insert(m_pendingAt, reinterpret_cast<const char*>(p), n);
    }
    chars.utf8Release(p);
}

ErrorT StreamReaderC::readLine(StringC& line) {
    std::string cut;  // the start of a line that runs past the pending text
    bool any = false;
    for (;;) {
        if (pendingBytes() == 0 && !fillSome()) {
            setText(line, cut.data(), cut.size());
            if (m_readError != 0) {
                return m_readError;
            }
            return any ? 0 : c_errTextEnd;
        }
        const char* p = m_pending.data() + m_pendingAt;
        const size_t n = pendingBytes();
        const size_t at = findBreak(p, n);
        if (at == n) {
            cut.append(p, n);
            any = true;
            consume(n);
            continue;
        }
        const bool cr = p[at] == '\r';
        if (cut.empty()) {
            setText(line, p, at);
        } else {
            cut.append(p, at);
            setText(line, cut.data(), cut.size());
        }
        consume(at + 1);
        if (cr && (pendingBytes() > 0 || fillSome()) && m_pending[m_pendingAt] == '\n') {
            consume(1);
        }
        return 0;
    }
}

void StreamReaderC::consume(size_t bytes) {
    m_pendingAt += bytes;
    if (m_pendingAt == m_pending.size()) {
        m_pending.clear();
        m_pendingAt = 0;
    }
}

bool StreamReaderC::fillSome() {
    while (pendingBytes() == 0) {
        if (!fillBlock()) {
            return false;
        }
    }
    return true;
}

void StreamReaderC::failed() {
    if (m_readError == 0) {
        m_readError = FileServiceError(c_errTextRead);
    }
}

bool StreamReaderC::fillBlock() {
    if (stream == nullptr || decoder == nullptr || m_readError != 0) {
        return false;
    }
    FileXferT got = readSource(byteBuffer, byteBufferLen);
    if (got <= 0) {
        if (got < 0) {
            failed();
        }
        return false;
    }
    size_t have = static_cast<size_t>(got);
    size_t skip = 0;
    if (detectEncoding) {
        skip = skipMark(have);
    } else if (mayHaveEncodingPreamble) {
        skip = skipOwnMark(have);
    }
    if (m_pendingAt > c_compactAt) {
        m_pending.erase(0, m_pendingAt);
        m_pendingAt = 0;
    }
    decode(byteBuffer + skip, have - skip);
    return true;
}

// ASCII text after a block that ended on an ASCII byte (so the decoder
// keeps no part of a character) decodes to itself in the encodings that
// keep ASCII, and is taken as it is.
void StreamReaderC::decode(const unsigned char* bytes, size_t count) {
    if (count == 0) {
        return;
    }
    if (m_keepsAscii && m_decoderClean && isAscii(bytes, count)) {
        m_pending.append(reinterpret_cast<const char*>(bytes), count);
    } else {
        const size_t written =
            decoder->decodeBytes(bytes, count, charBuffer, charBufferLen, nullptr);
        m_pending.append(reinterpret_cast<const char*>(charBuffer), written);
    }
    m_decoderClean = bytes[count - 1] < 0x80;
}

FileXferT StreamReaderC::readSource(unsigned char* to, size_t n) {
    if (m_aheadAt == m_aheadEnd) {
        if (!m_ahead) {
            m_ahead.reset(new unsigned char[c_aheadBytes]);
        }
        const FileXferT got = stream->read(m_ahead.get(), static_cast<FileXferT>(c_aheadBytes));
        if (got <= 0) {
            return got;
        }
        m_aheadAt = 0;
        m_aheadEnd = static_cast<size_t>(got);
    }
    const size_t take = n < m_aheadEnd - m_aheadAt ? n : m_aheadEnd - m_aheadAt;
    std::memcpy(to, m_ahead.get() + m_aheadAt, take);
    m_aheadAt += take;
    return static_cast<FileXferT>(take);
}

size_t StreamReaderC::ensureBytes(size_t have, size_t want) {
    while (have < want) {
        FileXferT got = readSource(byteBuffer + have, want - have);
        if (got <= 0) {
            if (got < 0) {
                failed();
            }
            break;
        }
        have += static_cast<size_t>(got);
    }
    return have;
}

size_t StreamReaderC::skipMark(size_t& have) {
    detectEncoding = false;
    mayHaveEncodingPreamble = false;
    have = ensureBytes(have, 3);
    struct CandidateT {
        TextEncodingI* m_encoding;
        size_t m_len;
    };
    const CandidateT candidates[] = {
        {TextEncodingI::UTF8(), 3}, {TextEncodingI::UTF16LE(), 2}, {TextEncodingI::UTF16BE(), 2}};
    for (const CandidateT& c : candidates) {
        size_t pLen = 0;
        const U8BitT* mark = c.m_encoding->getPreamble(&pLen);
        if (c.m_len == 3) {
            CMN_ASSERT(pLen == 3);
        } else {
            CMN_ASSERT(pLen == 2);
        }
        if (pLen == c.m_len && startsWith(byteBuffer, have, mark, pLen)) {
            setEncoding(c.m_encoding);
            return pLen;
        }
    }
    return 0;
}

size_t StreamReaderC::skipOwnMark(size_t& have) {
    CMN_ASSERT(!detectEncoding);
    CMN_ASSERT(mayHaveEncodingPreamble);
    mayHaveEncodingPreamble = false;
    size_t pLen = 0;
    const U8BitT* mark = decoder->fromEncoding()->getPreamble(&pLen);
    CMN_ASSERT(pLen > 0);
    if (pLen == 0 || pLen > byteBufferLen) {
        return 0;
    }
    have = ensureBytes(have, pLen);
    return startsWith(byteBuffer, have, mark, pLen) ? pLen : 0;
}
