// <regex> for tests. GCC 12's optimiser reports std::function members inside
// <regex> as maybe uninitialised (a known false positive); the warning is
// silenced for the library's own lines only.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
