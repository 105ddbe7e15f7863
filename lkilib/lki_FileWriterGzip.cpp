// lki_FileWriterC: the gzip member (RFC 1952) of an inflating writer. The
// header is parsed here byte by byte, so that it may arrive split over any
// number of writes; the deflate data goes to zlib as raw deflate; the
// trailer's CRC-32 and length are compared with what was inflated.
#include <cstring>

#include "lkilib/lki_FileWriterC.h"

namespace {

const char c_textNotGzip[] =
    "Cannot uncompress file as it is not of the correct type. Contact the software provider for "
    "assistance.\n";
const char c_textInflate[] = "Cannot uncompress file. Contact the software provider for assistance.\n";

enum : unsigned char { c_flagCrc = 0x02, c_flagExtra = 0x04, c_flagName = 0x08, c_flagComment = 0x10 };

// The states 0 to 16 each name the next header byte expected, so the two end states are negative
// to stay clear of them. State 0 also tells FinishInflation that no byte has arrived yet.
constexpr int16_t c_headerDone = -1;
constexpr int16_t c_headerBad = -2;

uint32_t littleEndian32(const unsigned char* p) {
    // The lowest byte comes first: 10 27 00 00 in hex gives 0x2710, or 10000. Each byte is widened
    // before its shift, since a last byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void lki_FileWriterC::StartInflation() {
    m_poZStream = new z_stream;
    // Zeroed allocator fields make zlib use its default memory functions.
    std::memset(m_poZStream, 0, sizeof(*m_poZStream));
    // The negative window size selects raw deflate with a 32 KB window, because ParseGzipHeader
    // and TakeTrailer handle the gzip wrapper themselves. If this fails, the null stream makes
    // Inflate report an error as soon as deflate data arrives.
    if (inflateInit2(m_poZStream, -15) != Z_OK) {
        delete m_poZStream;
        m_poZStream = nullptr;
    }
    m_bZFailed = false;
    m_bZEnded = false;
    m_nCrc = crc32(0L, Z_NULL, 0);
    m_nInflated = 0;
    m_nTrailerLen = 0;
}

void lki_FileWriterC::EndInflation() {
    if (m_poZStream == nullptr) return;
    inflateEnd(m_poZStream);
    delete m_poZStream;
    m_poZStream = nullptr;
}

// Frees the zlib state and judges whether the member was complete. With 5 of the 8 trailer bytes
// received, m_bZEnded is true but whole is false, so the result is STATUS_BAD_DATA. A missing
// stream also counts as a failure.
DataSinkStatusT lki_FileWriterC::FinishInflation() {
    bool ok = m_poZStream != nullptr && inflateEnd(m_poZStream) == Z_OK;
    if (m_poZStream != nullptr) {
        delete m_poZStream;
        m_poZStream = nullptr;
    }
    // A stream that began but stopped before its trailer was cut short. A
    // failure already reported, or a writer that received nothing, is not
    // reported again.
    const bool began = m_nZHeader != 0;
    const bool whole = m_bZEnded && m_nTrailerLen == sizeof(m_aTrailer);
    if (began && !whole && !m_bZFailed && !m_bDiscard && m_bSuccess && !m_bWriteFailed) ok = false;
    if (ok) return STATUS_OK;
    m_bZFailed = true;
    InformError(c_errWriterInflate, c_textInflate);
    return STATUS_BAD_DATA;
}

// Runs a state machine whose position lives in m_nZHeader, m_nZFlags and m_nZLen, so the next call
// resumes where the buffer ended. A state for an absent optional field moves on without advancing
// i, leaving the same byte for the next state. Once the header is done the result is 0 and the
// whole buffer is deflate data.
int lki_FileWriterC::ParseGzipHeader(const unsigned char* p_aBuf, size_t p_nLen) {
    size_t i = 0;
    while (m_nZHeader != c_headerDone && i < p_nLen) {
        const unsigned char b = p_aBuf[i];
        switch (m_nZHeader) {
            case 0: m_nZHeader = b == 0x1F ? 1 : c_headerBad; ++i; break;
            case 1: m_nZHeader = b == 0x8B ? 2 : c_headerBad; ++i; break;
            case 2: m_nZHeader = b == 8 ? 3 : c_headerBad; ++i; break;
            case 3: m_nZFlags = b; m_nZHeader = 4; ++i; break;
            // Six bytes (time stamp, extra flags, operating system) are skipped, as none affects
            // the inflation.
            case 4: case 5: case 6: case 7: case 8: case 9: ++m_nZHeader; ++i; break;
            case 10:
                if (m_nZFlags & c_flagExtra) {
                    m_nZLen = b;
                    m_nZHeader = 11;
                    ++i;
                } else {
                    m_nZHeader = 13;
                }
                break;
            // The length of the extra field is two bytes, low byte first: 04 01 in hex gives 4 +
            // 256 = 260 bytes for state 12 to skip.
            case 11: m_nZLen += 256L * b; m_nZHeader = 12; ++i; break;
            case 12:
                if (m_nZLen > 0) {
                    --m_nZLen;
                    ++i;
                } else {
                    m_nZHeader = 13;
                }
                break;
            case 13:
                // The name has no length and ends at its zero byte, which is consumed too. The
                // comment in state 14 works the same way.
                if (m_nZFlags & c_flagName) {
                    ++i;
                    if (b == 0) m_nZHeader = 14;
                } else {
                    m_nZHeader = 14;
                }
                break;
            case 14:
                if (m_nZFlags & c_flagComment) {
                    ++i;
                    if (b == 0) m_nZHeader = 15;
                } else {
                    m_nZHeader = 15;
                }
                break;
            case 15:
                if (m_nZFlags & c_flagCrc) {
                    m_nZHeader = 16;
                    ++i;
                } else {
                    m_nZHeader = c_headerDone;
                }
                break;
            case 16: m_nZHeader = c_headerDone; ++i; break;
            // Reached through c_headerBad, one pass after the wrong byte. m_bZFailed makes later
            // Inflate calls return -1 at once, so the message is not repeated there.
            default:
                m_nZHeader = c_headerDone;
                m_bZFailed = true;
                InformError(c_errWriterNotGzip, c_textNotGzip);
                return -1;
        }
    }
    return static_cast<int>(i);
}

bool lki_FileWriterC::TakeTrailer(const unsigned char*& p_aBuf, size_t& p_nLen) {
    // The trailer may be split over writes: after 3 bytes in one call, the next takes at most 5.
    // Until all 8 are present the answer is true, meaning no mismatch so far; FinishInflation
    // catches a trailer that never completes.
    const size_t want = sizeof(m_aTrailer) - m_nTrailerLen;
    const size_t take = p_nLen < want ? p_nLen : want;
    std::memcpy(m_aTrailer + m_nTrailerLen, p_aBuf, take);
    m_nTrailerLen += take;
    p_aBuf += take;
    p_nLen -= take;
    if (m_nTrailerLen < sizeof(m_aTrailer)) return true;
    return littleEndian32(m_aTrailer) == m_nCrc && littleEndian32(m_aTrailer + 4) == m_nInflated;
}

int lki_FileWriterC::Inflate(const unsigned char* p_aBuf, size_t p_nLen) {
    if (m_bZFailed) return -1;
    const int header = ParseGzipHeader(p_aBuf, p_nLen);
    if (header < 0) return header;
    const unsigned char* in = p_aBuf + header;
    size_t left = p_nLen - static_cast<size_t>(header);
    // An unfinished header uses up the whole buffer, so left is 0 and a missing stream does no
    // harm until deflate data arrives.
    bool broken = m_poZStream == nullptr && left > 0;
    while (!broken && !m_bZEnded && left > 0) {
        // zlib counts in 32 bits: feed at most 1 GB per round.
        const size_t chunk = left < (1u << 30) ? left : (1u << 30);
        m_poZStream->next_in = const_cast<Bytef*>(in);
        m_poZStream->avail_in = static_cast<uInt>(chunk);
        int z;
        do {
            m_poZStream->next_out = m_pcOutBuf;
            m_poZStream->avail_out = static_cast<uInt>(m_nOutBufLen);
            z = inflate(m_poZStream, Z_PARTIAL_FLUSH);
            const size_t produced = m_nOutBufLen - m_poZStream->avail_out;
            if (produced > 0) {
                m_nCrc = crc32(m_nCrc, m_pcOutBuf, static_cast<uInt>(produced));
                // Wraps modulo 2^32 on purpose, because the trailer stores the length that way.
                m_nInflated += static_cast<uint32_t>(produced);
                const int written = WriteRaw(m_pcOutBuf, produced);
                // A failed write passes its own result up and is not reported here as bad gzip
                // data.
                if (written < 0) return written;
            }
        } while (z == Z_OK && (m_poZStream->avail_in > 0 || m_poZStream->avail_out == 0));
        const size_t used = chunk - m_poZStream->avail_in;
        in += used;
        left -= used;
        if (z == Z_STREAM_END) {
            m_bZEnded = true;
        } else if (z != Z_OK && !(z == Z_BUF_ERROR && used == chunk)) {
            broken = true;
        }
    }
    if (!broken && m_bZEnded && left > 0 && m_nTrailerLen < sizeof(m_aTrailer)) {
        broken = !TakeTrailer(in, left);
    }
    if (broken) {
        m_bZFailed = true;
        InformError(c_errWriterInflate, c_textInflate);
        return -1;
    }
    // Header and trailer bytes count as taken, so the caller sees its full length and not the
    // inflated size.
    return static_cast<int>(p_nLen);
}
