// StringC against plain references doing the same work: walks by character
// index, finds, appends and case-independent comparison on 1 MB of mixed
// UTF-8, and decoding 100 MB of UTF-16LE and of Latin-1 (glibc iconv into a
// buffer as the reference).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/i18n/Unicode.h"
#include "common/string/api/StringC.h"

namespace {

// ---- Inputs -------------------------------------------------------------

const char* const c_words[] = {
    "the ",
    "quick ",
    "brown ",
    "fox ",
    "jumps ",
    "over ",
    "lazy ",
    "dog, ",
    ("Stra\xC3\x9F" "e "),  // split: 'e' would extend the \x escape
    "M\xC3\xBCller ",
    "caf\xC3\xA9 ",
    "na\xC3\xAFve ",
    "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1 ",
    "\xD0\xBC\xD0\xB8\xD1\x80 ",
    "\xE4\xB8\xAD\xE6\x96\x87 ",
    "\xF0\x9F\x98\x80 ",
    "and ",
    "then ",
    "sleeps.\n",
    "\xC3\x85ngstr\xC3\xB6m ",
    "price: 42\xE2\x82\xAC ",
};

std::string mixedUtf8(size_t bytes) {
    std::string text;
    size_t k = 0;
    while (text.size() < bytes) {
        text += c_words[(k * 7 + k / 3) % (sizeof(c_words) / sizeof(c_words[0]))];
        ++k;
    }
    return text;
}

const std::string& megabyte() {
    static const std::string s_text = mixedUtf8(1 << 20);
    return s_text;
}

const StringC& megabyteString() {
    static const StringC s_string = [] {
        StringC s(megabyte().data(), megabyte().size(), StringC::CC_UTF8);
        s.length();
        return s;
    }();
    return s_string;
}

// Decodes the UTF-8 character at p (the reference's own decoder).
inline UCS4T nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return b;
    }
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (static_cast<size_t>(end - p) < n) {
        p = end;
        return 0xFFFD;
    }
    UCS4T c = b & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += n;
    return c;
}

inline size_t codePointsIn(const char* p, const char* end) {
    size_t n = 0;
    for (; p < end; ++p) {
        n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    }
    return n;
}

// ---- Walks by index -----------------------------------------------------

void BM_WalkByIndex_StringC(benchmark::State& state) {
    const StringC& s = megabyteString();
    const ssize_t n = static_cast<ssize_t>(s.length());
    for (auto _ : state) {
        U64BitT sum = 0;
        for (ssize_t i = 0; i < n; ++i) {
            sum += s[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyte().size()));
}

void BM_WalkByIndex_StdString(benchmark::State& state) {
    const std::string& s = megabyte();
    for (auto _ : state) {
        U64BitT sum = 0;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
        const unsigned char* end = p + s.size();
        while (p < end) {
            sum += nextCodePoint(p, end);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.size()));
}

// ---- Finds: every occurrence, with its character position ---------------

const char* const c_findWord = "\xC3\x85ngstr\xC3\xB6m";

// Sums the character positions of every occurrence of needle.
template <class NeedleT>
void findAllStringC(benchmark::State& state, const NeedleT& needle) {
    const StringC& s = megabyteString();
    for (auto _ : state) {
        size_t found = 0;
        for (ssize_t at = s.find(needle); at >= 0; at = s.find(needle, at)) {
            found += static_cast<size_t>(at);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyte().size()));
}

// The same over the bytes, counting code points between the matches.
void findAllStdString(benchmark::State& state, const std::string& needle) {
    const std::string& s = megabyte();
    for (auto _ : state) {
        size_t found = 0;
        size_t chars = 0;
        size_t from = 0;
        for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) {
            chars += codePointsIn(s.data() + from, s.data() + at);
            from = at;
            found += chars;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.size()));
}

void BM_FindChar_StringC(benchmark::State& state) { findAllStringC(state, UCS4T(0xE9)); }
void BM_FindChar_StdString(benchmark::State& state) { findAllStdString(state, "\xC3\xA9"); }
void BM_FindString_StringC(benchmark::State& state) {
    findAllStringC(state, StringC(c_findWord, StringC::CC_UTF8));
}
void BM_FindString_StdString(benchmark::State& state) { findAllStdString(state, c_findWord); }

// ---- Appends: the text rebuilt character by character --------------------

const std::vector<UCS4T>& megabyteChars() {
    static const std::vector<UCS4T> s_chars = [] {
        std::vector<UCS4T> chars;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(megabyte().data());
        const unsigned char* end = p + megabyte().size();
        while (p < end) {
            chars.push_back(nextCodePoint(p, end));
        }
        return chars;
    }();
    return s_chars;
}

void BM_AppendChars_StringC(benchmark::State& state) {
    const std::vector<UCS4T>& chars = megabyteChars();
    for (auto _ : state) {
        StringC s;
        for (UCS4T c : chars) {
            s += c;
        }
        benchmark::DoNotOptimize(s.utf8Bytes());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyte().size()));
}

void BM_AppendChars_StdString(benchmark::State& state) {
    const std::vector<UCS4T>& chars = megabyteChars();
    for (auto _ : state) {
        std::string s;
        for (UCS4T c : chars) {
            UTF8T buffer[8];
            UTF8T* w = buffer;
            UTF8Put(w, c);
            s.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(w - buffer));
        }
        benchmark::DoNotOptimize(s.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyte().size()));
}

// ---- Case-independent comparison of texts equal but for case -------------

void BM_CompareCI_StringC(benchmark::State& state) {
    const StringC a = megabyteString().asUpper();
    const StringC b = megabyteString().asLower();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.collate(b));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyte().size()));
}

void BM_CompareCI_StdString(benchmark::State& state) {
    const StringC upper = megabyteString().asUpper();
    const StringC lower = megabyteString().asLower();
    const std::string a(reinterpret_cast<const char*>(upper.utf8()), upper.utf8Bytes());
    const std::string b(reinterpret_cast<const char*>(lower.utf8()), lower.utf8Bytes());
    for (auto _ : state) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(a.data());
        const unsigned char* q = reinterpret_cast<const unsigned char*>(b.data());
        const unsigned char* pe = p + a.size();
        const unsigned char* qe = q + b.size();
        int result = 0;
        while (p < pe && q < qe) {
            const UCS4T x = UCS4ToLower(nextCodePoint(p, pe));
            const UCS4T y = UCS4ToLower(nextCodePoint(q, qe));
            if (x != y) {
                result = x < y ? -1 : 1;
                break;
            }
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}

// ---- Decoding 100 MB ----------------------------------------------------

constexpr size_t c_decodeBytes = 100u << 20;

// block repeated to exactly c_decodeBytes bytes.
std::string repeated(const std::string& block) {
    std::string input;
    input.reserve(c_decodeBytes + block.size());
    while (input.size() < c_decodeBytes) {
        input += block;
    }
    input.resize(c_decodeBytes);
    return input;
}

const std::string& utf16leInput() {
    static const std::string s_input = [] {
        const StringC text = megabyteString();
        const UTF16T* units = text.utf16();
        const std::string block(reinterpret_cast<const char*>(units), text.utf16Bytes());
        text.utf16Release(units);
        return repeated(block);
    }();
    return s_input;
}

const std::string& latin1Input() {
    static const std::string s_input = repeated(
        "Gr\xFC\xDF"
        "e aus K\xF6ln: le caf\xE9 na\xEFve, \xC5ngstr\xF6m et "
        "le pr\xE9sident fran\xE7"
        "ais \xE0 P\xE2ques. The quick brown fox jumps. ");
    return s_input;
}

void decodeStringC(benchmark::State& state, const std::string& input, const char* encoding) {
    for (auto _ : state) {
        const StringC s(input.data(), input.size(), encoding);
        benchmark::DoNotOptimize(s.utf8Bytes());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

void decodeIconv(benchmark::State& state, const std::string& input, const char* from) {
    std::vector<char> output(input.size() * 2 + 16);
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    for (auto _ : state) {
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* out = output.data();
        size_t outLeft = output.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            state.SkipWithError("iconv failed");
            break;
        }
        benchmark::DoNotOptimize(outLeft);
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

void BM_DecodeUtf16le_StringC(benchmark::State& state) {
    decodeStringC(state, utf16leInput(), StringC::CC_UTF16LE);
}
void BM_DecodeUtf16le_Iconv(benchmark::State& state) {
    decodeIconv(state, utf16leInput(), "UTF-16LE");
}
void BM_DecodeLatin1_StringC(benchmark::State& state) {
    decodeStringC(state, latin1Input(), StringC::CC_LATIN1);
}
void BM_DecodeLatin1_Iconv(benchmark::State& state) {
    decodeIconv(state, latin1Input(), "ISO-8859-1");
}

}  // namespace

BENCHMARK(BM_WalkByIndex_StringC);
BENCHMARK(BM_WalkByIndex_StdString);
BENCHMARK(BM_FindChar_StringC);
BENCHMARK(BM_FindChar_StdString);
BENCHMARK(BM_FindString_StringC);
BENCHMARK(BM_FindString_StdString);
BENCHMARK(BM_AppendChars_StringC);
BENCHMARK(BM_AppendChars_StdString);
BENCHMARK(BM_CompareCI_StringC);
BENCHMARK(BM_CompareCI_StdString);
BENCHMARK(BM_DecodeUtf16le_StringC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf16le_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLatin1_StringC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLatin1_Iconv)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
