// Stack on an ArrayM, used from its end.
#pragma once

#include <cstddef>

#include "common/containr/ArrayM.h"
#include "common/string/api/BasicTypes.h"

template <class T>
class StackM : public ArrayM<T> {
public:
    void push(const T& value) { this->add(value); }
    // A copy of the top element, which is destroyed in the array.
    T pop() {
        size_t last = this->size() - 1;
        T value((*this)[last]);
        this->destroy(last);
        return value;
    }
    // The element n places below the top (top(0) is the top).
    T& top(int n) { return (*this)[this->size() - static_cast<size_t>(n) - 1]; }
    // Counts from the bottom.
    T& operator[](size_t i) { return ArrayM<T>::operator[](i); }
    const T& operator[](size_t i) const { return ArrayM<T>::operator[](i); }
    BooleanT isEmpty() const { return this->size() == 0; }
};
