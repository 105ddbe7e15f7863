// Marks the exported entry points of a shared library; everything else is
// hidden. Entry points keep their plain, unmangled names.
#pragma once

#define TQM_EXPORT extern "C" __attribute__((visibility("default")))
