/*
 * Strips chunked framing from a byte stream with a state machine that takes input split at any
 * point. Decode copies chunk data in blocks and passes framing bytes one at a time through the
 * states, with SizeByte reading the size lines. State, remaining size and line counts live in
 * members, so a call resumes where the last one stopped. Once ended or broken, further calls
 * return 0 until Clear.
 */
#include "common/netlib/HTTPChunkedC.h"

#include <cstring>

#include "common/cmnlib/CmnString.h"

void HTTPChunkedC::Break(const char* p_Why) {
    m_state = c_broken;
    m_why = p_Why;
}

bool HTTPChunkedC::LineByte(char p_Byte, const char* p_What) {
    // The line end (CR LF) is not counted against the cap.
    if (p_Byte == '\r' || p_Byte == '\n' || ++m_lineBytes <= c_maxLine) return true;
    Break(p_What);
    return false;
}

void HTTPChunkedC::SizeByte(char p_Byte) {
    if (!LineByte(p_Byte, "a chunk-size line longer than 8192 bytes")) return;
    const int digit = CmnHexValue(p_Byte);
    // The state test keeps hex letters of an extension out of the size: "1A;b" gives 1, then 1 <<
    // 4 | 10 = 26.
    if (m_state == c_size && digit >= 0) {
        // A size beyond 64 bits is no size.
        if (m_left >> 60 != 0) Break("a chunk size beyond 64 bits");
        m_left = m_left << 4 | static_cast<uint64_t>(digit);
        ++m_digits;
        return;
    }
    if (m_digits == 0) {
        Break("a chunk-size line without a size");
    } else if (p_Byte == '\n') {
        m_state = m_left == 0 ? c_trailerStart : c_data;
        m_lineBytes = 0;
    } else if (p_Byte == '\r') {
        m_state = c_sizeEnd;
    } else if (m_state == c_sizeEnd) {
        Break("a chunk-size line with a CR inside");
    } else if (p_Byte == ';' || p_Byte == ' ' || p_Byte == '\t' || m_state == c_extension) {
        m_state = c_extension;
    } else {
        Break("a chunk size that is no hex number");
    }
}

// Resets the counters for the next size line and returns the state for the caller to set.
HTTPChunkedC::StateT HTTPChunkedC::NextSize() {
    m_digits = 0;
    m_left = 0;
    m_lineBytes = 0;
    return c_size;
}

size_t HTTPChunkedC::Decode(char* p_Buf, size_t p_Len) {
    size_t out = 0;
    size_t at = 0;
    while (at < p_Len && m_state != c_end && m_state != c_broken) {
        const char byte = p_Buf[at];
        switch (m_state) {
        case c_data: {
            size_t n = p_Len - at;
            if (n > m_left) n = static_cast<size_t>(m_left);
            // Source and target may overlap; out never passes at, so unread input is not
            // overwritten.
            memmove(p_Buf + out, p_Buf + at, n);
            out += n;
            at += n;
            m_left -= n;
            if (m_left == 0) m_state = c_dataCR;
            // at has already moved past the block, so the increment below the switch must be
            // skipped.
            continue;
        }
        case c_dataCR:
            if (byte == '\r' || byte == '\n') {
                // A bare LF also ends the chunk.
                m_state = byte == '\r' ? c_dataLF : NextSize();
            } else {
                Break("a chunk longer than its size");
            }
            break;
        case c_dataLF:
            if (byte == '\n') {
                m_state = NextSize();
            } else {
                Break("a chunk longer than its size");
            }
            break;
        case c_trailerStart:
            m_state = byte == '\n' ? c_end : byte == '\r' ? c_trailerEnd : c_trailer;
            // This byte bypasses LineByte, so it is counted here as the line's first.
            m_lineBytes = 1;
            if (m_state == c_trailer && ++m_trailerLines > c_maxTrailerLines) Break("more than 100 trailer lines");
            break;
        case c_trailerEnd:
            if (byte == '\n') {
                m_state = c_end;
            } else {
                Break("a broken end of the trailer");
            }
            break;
        case c_trailer:
            if (byte == '\n') {
                m_state = c_trailerStart;
                m_lineBytes = 0;
            } else {
                LineByte(byte, "a trailer line longer than 8192 bytes");
            }
            break;
        default: SizeByte(byte); break;
        }
        ++at;
    }
    return out;
}
