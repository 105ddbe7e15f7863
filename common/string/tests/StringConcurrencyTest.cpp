// Concurrent readers of one shared body, and the lazily made singletons under
// racing threads. Also built alone under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/string/api/StringC.h"

namespace {

constexpr int c_threads = 8;

// A multibyte text with known characters: the pattern a é 中 😀 repeated.
const UCS4T c_pattern[] = {'a', 0xE9, 0x4E2D, 0x1F600};
const std::string c_patternBytes = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";

StringC sharedText(size_t repeats, const char* encoding) {
    std::string bytes;
    for (size_t i = 0; i < repeats; ++i) {
        bytes += c_patternBytes;
    }
    return StringC(bytes.data(), bytes.size(), encoding);
}

// Starts n threads on body(thread index) at once and joins them.
template <class BodyT>
void runTogether(int n, BodyT body) {
    std::atomic<int> ready(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < n) {
            }
            body(t);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace

// Every thread walks the one body by index, in different orders, and finds
// characters, so the cached position is stored and read concurrently. Each
// read must see a matching (character, byte) pair.
TEST(StringConcurrency, ReadersOfOneSharedBody) {
    const size_t repeats = 2000;
    for (const char* encoding : {StringC::CC_UTF8, StringC::CC_VALID_UTF8}) {
        const StringC text = sharedText(repeats, encoding);
        std::atomic<int> errors(0);
        runTogether(c_threads, [&](int t) {
            const StringC mine = text;  // shares the body
            const size_t n = repeats * 4;
            const size_t stride = static_cast<size_t>(t) * 7 + 1;
            for (size_t k = 0; k < n; ++k) {
                const size_t i = (t % 2 == 0) ? k : n - 1 - k;
                if (mine[static_cast<ssize_t>(i)] != c_pattern[i % 4]) {
                    errors.fetch_add(1);
                }
                if (k % 64 == 0) {
                    const size_t j = (k * stride) % n;
                    if (mine[static_cast<ssize_t>(j)] != c_pattern[j % 4]) {
                        errors.fetch_add(1);
                    }
                }
            }
            ssize_t at = -1;
            size_t found = 0;
            while ((at = mine.find(0x4E2D, at)) >= 0) {
                if (at % 4 != 2) {
                    errors.fetch_add(1);
                }
                ++found;
            }
            if (found != repeats) {
                errors.fetch_add(1);
            }
            if (mine.rfind(0xE9) != static_cast<ssize_t>(n - 3) || mine.length() != n) {
                errors.fetch_add(1);
            }
        });
        EXPECT_EQ(errors.load(), 0) << encoding;
        EXPECT_EQ(text.length(), repeats * 4);
    }
}

TEST(StringConcurrency, HandlesCopiedAndDroppedAcrossThreads) {
    const StringC text = sharedText(50, StringC::CC_UTF8);
    StringC slots[c_threads];
    runTogether(c_threads, [&](int t) {
        for (int k = 0; k < 2000; ++k) {
            StringC copy = text;
            slots[t] = copy;
            StringC changed = slots[t] + static_cast<UCS4T>('!');
            if (changed.length() != text.length() + 1) {
                ADD_FAILURE() << "length";
            }
        }
    });
    for (const StringC& s : slots) {
        EXPECT_TRUE(s == text);
    }
    EXPECT_EQ(text.length(), 200u);
}

TEST(StringConcurrency, SingletonsMadeOnceUnderRaces) {
    std::vector<const StringImplI*> bodies(c_threads * 127);
    std::vector<StringImplFactoryI*> factories(c_threads);
    std::vector<const StringImplI*> empties(c_threads);
    runTogether(c_threads, [&](int t) {
        factories[t] = getStringFactory(1);
        empties[t] = StringC().str.obj();
        // Each thread makes the one-character bodies in its own order.
        for (int k = 0; k < 127; ++k) {
            const int byte = 1 + (t % 2 == 0 ? k : 126 - k);
            bodies[t * 127 + byte - 1] = StringC(static_cast<UCS4T>(byte)).str.obj();
        }
    });
    for (int t = 1; t < c_threads; ++t) {
        EXPECT_EQ(factories[t], factories[0]);
        EXPECT_EQ(empties[t], empties[0]);
        for (int k = 0; k < 127; ++k) {
            EXPECT_EQ(bodies[t * 127 + k], bodies[k]) << "byte " << k + 1;
        }
    }
    const char one[] = {'x', 0};
    EXPECT_EQ(StringC(one, StringC::CC_ASCII).str.obj(), bodies['x' - 1]);
}
