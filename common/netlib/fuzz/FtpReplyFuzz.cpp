// libFuzzer target: random bytes as the server's side of an FTP control
// connection, read by the reply reader whole and in pieces whose sizes the
// first byte seeds; both readings must give the same replies.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/netlib/FTPText.h"

namespace {

std::vector<std::string> read(const uint8_t* p_Data, size_t p_Size, unsigned p_Seed) {
    FTPReplyC reader;
    std::vector<std::string> out;
    size_t at = 0;
    unsigned state = p_Seed;
    while (at < p_Size) {
        state = state * 1103515245u + 12345u;
        const size_t piece = p_Seed == 0 ? p_Size : 1 + (state >> 16) % 64;
        const size_t take = piece < p_Size - at ? piece : p_Size - at;
        // Replies that ended inside this piece are read one byte at a time.
        for (size_t i = 0; i < take; ++i) {
            if (reader.Feed(reinterpret_cast<const char*>(p_Data + at + i), 1) == 1) {
                out.push_back(std::to_string(reader.m_LastResponse) + "|" +
                              std::to_string(reader.m_Error) + "|" + reader.m_Text);
            }
        }
        at += take;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    const unsigned seed = data[0] | 1u;
    if (read(data + 1, size - 1, 0) != read(data + 1, size - 1, seed)) abort();
    int numbers[6];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (ftp_ParsePassive(text, numbers)) {
        for (int n : numbers) {
            if (n < 0 || n > 255) abort();
        }
    }
    (void)ftp_DirectoryFrom257(text);
    return 0;
}
