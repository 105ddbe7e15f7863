// Resolution of a relative URL against a base URL.
#pragma once

#include "common/string/api/BasicTypes.h"

// The last occurrence of needle in hay, or null; an empty needle gives the
// end of hay.
char* Strrstr(char* hay, char* needle);

// A new array (the caller frees it with delete[]), or null when both texts
// are empty. An empty url gives a copy of context; an absolute url (its first
// '/' or ':' is a ':' after the first character), or an empty context, a copy
// of url. Otherwise url is resolved against context (cut at its first '#'):
// one beginning with '/' replaces the path, one beginning with '#' is
// appended, one beginning with "//" (a network-path reference) replaces all
// but the scheme, any other replaces the path's last segment. The context's
// host is the authority after its scheme's "//". With canonicalize the
// path's "." and ".." segments are then removed; ".." never climbs above the
// path's root, so the result keeps the context's scheme and host.
char* CombineURL(const char* url, const char* context, BooleanT canonicalize);
