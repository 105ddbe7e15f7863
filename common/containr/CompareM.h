// Small comparison templates.
#pragma once

// a when a < b, else b (so the second for equal arguments).
template <class T>
inline const T& MinVal(const T& a, const T& b) {
    return a < b ? a : b;
}

// b when a < b, else a (so the first for equal arguments).
template <class T>
inline const T& MaxVal(const T& a, const T& b) {
    return a < b ? b : a;
}

// -1 when a < b, 1 when b < a, else 0.
template <class T>
inline int compare(const T& a, const T& b) {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
}
