// HTTPChunkedC: the decoder of a chunked response body. It takes the raw
// bytes of the connection as they come and keeps only the data of the
// chunks; it knows when the last chunk and the trailer have gone by, and
// when the framing is broken.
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
    void Clear() { *this = HTTPChunkedC(); }

private:
    enum StateT { c_size, c_extension, c_sizeEnd, c_data, c_dataCR, c_dataLF, c_trailerStart, c_trailer,
                  c_trailerEnd, c_end, c_broken };
    void SizeByte(char p_Byte);
    StateT NextSize();

    StateT m_state = c_size;
    uint64_t m_left = 0;   // data bytes of the current chunk still due
    int m_digits = 0;      // digits of the size line read so far
};
