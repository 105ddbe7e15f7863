// One machine word changed only by atomic operations.
#pragma once

#include <type_traits>

// T is an integer, bool, unsigned char or a pointer. The word is a union with
// an untyped pointer so that every instance is exactly one machine word.
// Reads are acquire loads (a plain load on x86-64), so a pointer published by
// one of the changes below is seen with what it points to; every change but
// storeUnshared is a sequentially consistent atomic operation on the word.
template <class T>
class AtomicM {
public:
    static_assert(std::is_integral<T>::value || std::is_pointer<T>::value,
                  "AtomicM holds an integer, bool or pointer");
    static_assert(sizeof(T) <= sizeof(void*), "AtomicM holds at most one word");

    // A new word is not yet visible to other threads: a plain store will do.
    AtomicM(T initial) {
        st.val = nullptr;
        __atomic_store_n(&st.natural, initial, __ATOMIC_RELAXED);
    }
    // Copies take the value, never the identity of the word.
    AtomicM(const AtomicM& other) : AtomicM(static_cast<T>(other)) {}
    AtomicM& operator=(const AtomicM& other) {
        exchange(static_cast<T>(other));
        return *this;
    }
    ~AtomicM() {}

    operator T() const { return __atomic_load_n(&st.natural, __ATOMIC_ACQUIRE); }

    // Stores value and returns the value it replaced.
    T exchange(T value) {
        T seen = __atomic_load_n(&st.natural, __ATOMIC_RELAXED);
        while (!__atomic_compare_exchange_n(&st.natural, &seen, value, false, __ATOMIC_SEQ_CST,
                                            __ATOMIC_RELAXED)) {
        }
        return seen;
    }

    // Adds or subtracts 1; returns the new value.
    T incr() {
        static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value,
                      "incr needs an integer");
        return __atomic_add_fetch(&st.natural, 1, __ATOMIC_SEQ_CST);
    }
    T decr() {
        static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value,
                      "decr needs an integer");
        return __atomic_sub_fetch(&st.natural, 1, __ATOMIC_SEQ_CST);
    }

    void zero() { __atomic_store_n(&st.natural, T(), __ATOMIC_SEQ_CST); }

    // A plain store, for a word no other thread can see (as in the
    // constructor): a handle being moved from.
    void storeUnshared(T value) { __atomic_store_n(&st.natural, value, __ATOMIC_RELAXED); }

    // Stores value only when the word holds expected; returns the value found
    // (equal to expected when the store happened).
    T exchangeCmp(T value, T expected) {
        __atomic_compare_exchange_n(&st.natural, &expected, value, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST);
        return expected;
    }

    union WordU {
        void* val;
        T natural;
    };
    volatile WordU st;
};
