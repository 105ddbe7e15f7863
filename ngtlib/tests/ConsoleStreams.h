// Points the console at in-memory streams: the keys to read and a buffer
// collecting what is written. Restores the process's streams when it goes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ngtlib/ngt_UnxConsoleInputC.h"
#include "ngtlib/ngt_UnxConsoleOutputC.h"

namespace ngttest {

class ConsoleStreamsT {
public:
    explicit ConsoleStreamsT(const std::string& p_sKeys) : m_sKeys(p_sKeys) {
        m_hOut = open_memstream(&m_pOut, &m_nOut);
        // fmemopen refuses a size of 0; an empty key text is a stream at its end.
        m_hIn = fmemopen(m_sKeys.empty() ? m_acEmpty : &m_sKeys[0], m_sKeys.empty() ? 1 : m_sKeys.size(), "r");
        if (m_sKeys.empty()) {
            std::fgetc(m_hIn);
        }
        ngt_UnxConsoleOutputC::SetStream(m_hOut);
        ngt_UnxConsoleInputC::SetStream(m_hIn);
    }
    ConsoleStreamsT(const ConsoleStreamsT&) = delete;
    ConsoleStreamsT& operator=(const ConsoleStreamsT&) = delete;
    ~ConsoleStreamsT() {
        ngt_UnxConsoleOutputC::SetStream(nullptr);
        ngt_UnxConsoleInputC::SetStream(nullptr);
        std::fclose(m_hIn);
        std::fclose(m_hOut);
        std::free(m_pOut);
    }
    // Everything written so far.
    std::string Output() {
        std::fflush(m_hOut);
        return std::string(m_pOut, m_nOut);
    }
    // What is left of the keys.
    std::string Remaining() {
        std::string rest;
        for (int c = std::fgetc(m_hIn); c != EOF; c = std::fgetc(m_hIn)) {
            rest += static_cast<char>(c);
        }
        return rest;
    }

private:
    std::string m_sKeys;
    char m_acEmpty[1] = {'\0'};
    FILE* m_hIn = nullptr;
    FILE* m_hOut = nullptr;
    char* m_pOut = nullptr;
    size_t m_nOut = 0;
};

// The cursor sequence for a zero-based position.
inline std::string cursorAt(int p_nX, int p_nY) {
    return "\033[" + std::to_string(p_nY + 1) + ";" + std::to_string(p_nX + 1) + "H";
}

}  // namespace ngttest
