// The file names a catalogue pattern with "%L" stands for.
#include "common/error/impl/ErrCatalogC.h"

namespace {

bool isSlash(UCS4T c) { return c == '/' || c == '\\'; }

// The name tried when no locale-specific one opens: the pattern with "%L"
// left out, without the '.' or separator that would then be doubled.
StringC plainName(StringC prefix, const StringC& suffix) {
    if (prefix.length() > 1 && prefix[prefix.length() - 1] == '.') {
        prefix = prefix.head(prefix.length() - 1);
    }
    if (prefix.length() > 1) {
        UCS4T last = prefix[prefix.length() - 1];
        if (isSlash(last) && !suffix.isEmpty() && last == suffix[0]) {
            prefix = prefix.head(prefix.length() - 1);
        }
    }
    if (prefix.isEmpty() && !suffix.isEmpty() && isSlash(suffix[0])) {
        prefix = StringC(".", "ascii");
    }
    return prefix + suffix;
}

}  // namespace

void ErrCatalogC::candidateNames(const StringC& pattern, const StringC& lang3,
                                 const StringC& lang2, const StringC& country,
                                 StringC (&names)[5]) {
    ssize_t at = pattern.find(StringC("%L", "ascii"), -1);
    if (at < 0) {
        for (StringC& name : names) {
            name = pattern;
        }
        return;
    }
    StringC prefix = pattern.head(static_cast<size_t>(at));
    StringC suffix = pattern.substr(static_cast<size_t>(at) + 2, -1);
    StringC countryPart = StringC("-", "ascii") + country;
    names[0] = prefix + lang3 + countryPart + suffix;
    names[1] = prefix + lang2 + countryPart + suffix;
    names[2] = prefix + lang3 + suffix;
    names[3] = prefix + lang2 + suffix;
    names[4] = plainName(prefix, suffix);
}
