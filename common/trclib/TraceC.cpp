#include "common/trclib/TraceC.h"

#include <cstring>

namespace {

const U32BitT c_allLevels = 0xFFFFFFFFu;
const unsigned c_maxLevel = 31;

// ASCII letters only: a letter of another locale would index past the masks.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Applies one parse to the masks.
class LevelParserC {
public:
    LevelParserC(U32BitT* masks, BooleanT set) : m_masks(masks), m_set(set) {}

    bool parse(const char* p) {
        while (true) {
            while (*p != '\0' && !isLetter(*p)) ++p;
            if (*p == '\0') return true;
            const char letter = *p++;
            if (*p == '-') {
                if (!range(letter, p)) return false;
            } else if (*p == '\0' || isLetter(*p)) {
                apply(letter, c_allLevels);
            } else if (*p == ',') {
                apply(letter, c_allLevels);
                ++p;
            } else if (isDigit(*p)) {
                if (!subLevels(letter, p)) return false;
            }
            // Any other character: the letter is ignored and skipped below.
        }
    }

private:
    void apply(char code, U32BitT bits) {
        U32BitT& mask = m_masks[code - TraceC::FIRST_CODE];
        mask = m_set ? (mask | bits) : (mask & ~bits);
    }

    void applyCodes(char from, char to_excl) {
        for (int c = from; c < to_excl; ++c) apply(static_cast<char>(c), c_allLevels);
    }

    // Sub-levels from..to; numbers beyond 31 name no sub-level.
    void applyLevels(char letter, unsigned long from, unsigned long to) {
        if (from > c_maxLevel) return;
        if (to > c_maxLevel) to = c_maxLevel;
        for (unsigned long n = from; n <= to; ++n) apply(letter, 1u << n);
    }

    // p is at the '-' after letter. A range stops before its end letter, which
    // the main loop then reads as an item of its own.
    bool range(char letter, const char*& p) {
        ++p;
        if (*p == '\0') {
            applyCodes(letter, TraceC::LAST_CODE + 1);
            return true;
        }
        if (!isLetter(*p)) return false;
        applyCodes(letter, *p);
        return true;
    }

    static unsigned long number(const char*& p) {
        unsigned long n = 0;
        for (; isDigit(*p); ++p) {
            if (n <= c_maxLevel) n = n * 10 + static_cast<unsigned long>(*p - '0');
        }
        return n;  // anything above 31 stays above 31
    }

    bool subLevels(char letter, const char*& p) {
        while (isDigit(*p)) {
            const unsigned long n = number(p);
            if (*p == '-') {
                ++p;
                if (isDigit(*p)) {
                    applyLevels(letter, n, number(p));
                    if (*p == ',') ++p;
                } else if (*p == ',') {
                    applyLevels(letter, n, c_maxLevel);
                    ++p;
                } else if (*p == '\0' || isLetter(*p)) {
                    applyLevels(letter, n, c_maxLevel);
                } else {
                    return false;
                }
                continue;
            }
            applyLevels(letter, n, n);
            if (*p == ',') {
                ++p;
            } else if (*p != '\0' && !isLetter(*p)) {
                return true;  // the element ends; the main loop skips the character
            }
        }
        return true;
    }

    U32BitT* m_masks;
    BooleanT m_set;
};

}  // namespace

TraceC::TraceC() : trace_flags_p(new U32BitT[NUM_CODES]()) {}

TraceC::~TraceC() { delete[] trace_flags_p; }

BooleanT TraceC::TrcParseArgs(const char* spec, BooleanT set) {
    memset(trace_flags_p, 0, NUM_CODES * sizeof(U32BitT));
    if (spec == nullptr) return true;
    return LevelParserC(trace_flags_p, set).parse(spec);
}
