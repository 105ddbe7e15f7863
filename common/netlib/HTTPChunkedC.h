// HTTPChunkedC: the decoder of a chunked response body. It takes the raw
// bytes of the connection as they come and keeps only the data of the
// chunks; it knows when the last chunk and the trailer have gone by, and
// when the framing is broken. A chunk-size line (with its extension) or a
// trailer line longer than a header line (8 KB), or more trailer lines than
// an answer may have header lines, count as broken framing too.
#pragma once

#include <cstddef>
#include <cstdint>

class HTTPChunkedC {
public:
    // Decodes p_Len raw bytes in place; the data bytes are moved to the
    // front of p_Buf and counted in the answer.
    size_t Decode(char* p_Buf, size_t p_Len);
    bool Ended() const { return m_state == c_end; }
    bool Broken() const { return m_state == c_broken; }
    // What broke the framing, in words (empty while it holds).
    const char* Why() const { return m_why; }
    void Clear() { *this = HTTPChunkedC(); }

    // The longest framing line, without its line end, and the most lines
    // a trailer may have.
    static constexpr size_t c_maxLine = 8192;
    static constexpr int c_maxTrailerLines = 100;

private:
    enum StateT { c_size, c_extension, c_sizeEnd, c_data, c_dataCR, c_dataLF, c_trailerStart, c_trailer,
                  c_trailerEnd, c_end, c_broken };
    void SizeByte(char p_Byte);
    StateT NextSize();
    // Counts a byte of a framing line; false (and broken) past the cap.
    bool LineByte(char p_Byte, const char* p_What);
    void Break(const char* p_Why);

    StateT m_state = c_size;
    uint64_t m_left = 0;     // data bytes of the current chunk still due
    int m_digits = 0;        // digits of the size line read so far
    size_t m_lineBytes = 0;  // bytes of the current framing line so far
    int m_trailerLines = 0;
    const char* m_why = "";
};
