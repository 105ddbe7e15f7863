// Trace-class names: an optional decimal digit (the detail increment),
// optionally followed by a comma, then components separated by '/'.
#pragma once

// The name without digit and comma; digit receives the digit's value, or -1
// when the name has none. A null name is the empty name.
inline const char* traceBareName(const char* name, int* digit) {
    if (name == nullptr) {
        name = "";
    }
    int d = -1;
    if (*name >= '0' && *name <= '9') {
        d = *name - '0';
        ++name;
        if (*name == ',') {
            ++name;
        }
    }
    if (digit != nullptr) {
        *digit = d;
    }
    return name;
}
