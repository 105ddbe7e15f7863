// Joining a directory and a name into a path in caller-provided buffers.
//
// Every form takes the size of its destination and writes nothing beyond it:
// when the result (with its terminating zero) does not fit, the result is
// null, a separate destination holds the empty text and an in-place
// destination keeps its old contents. The array forms take the size from the
// array itself.
#pragma once

#include <cstddef>

// dir_p, a '/' unless dir_p is empty or already ends with one, then name_p,
// into out_p (which may be dir_p itself); returns out_p. A null dir_p, name_p
// or out_p is a broken invariant (the result is then null).
char* ComposeName(const char* dir_p, const char* name_p, char* out_p, size_t out_size);
// The same with dir_p (a buffer of dir_size bytes) as the destination.
char* ComposeName(char* dir_p, size_t dir_size, const char* name_p);

// Like ComposeName, then removes the '/' characters that end the appended
// segment, never its first character. In place when out_p is null or dir_p
// (out_size is then the size of dir_p's buffer); returns the buffer written.
char* ComposeDir(char* dir_p, const char* dir_seg_p, char* out_p, size_t out_size);

template <size_t N>
char* ComposeName(const char* dir_p, const char* name_p, char (&out)[N]) {
    return ComposeName(dir_p, name_p, out, N);
}
template <size_t N>
char* ComposeName(char (&dir)[N], const char* name_p) {
    return ComposeName(dir, N, name_p);
}
template <size_t N>
char* ComposeDir(char (&dir)[N], const char* dir_seg_p) {
    return ComposeDir(dir, dir_seg_p, nullptr, N);
}
template <size_t N>
char* ComposeDir(char* dir_p, const char* dir_seg_p, char (&out)[N]) {
    return ComposeDir(dir_p, dir_seg_p, out, N);
}
