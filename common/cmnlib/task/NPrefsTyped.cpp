// The typed readings and writes of the preference chain, over GetString and
// SetString.
#include <langinfo.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/task/NPrefsC.h"
#include "common/cmnlib/task/PrefsMessages.h"
#include "common/ptglib/StrCommand.h"

namespace {

const char* const c_wordSeparators = " \t\r\n";
const int c_maxMaskNames = 64;

// The words of names split at blanks, tabs and line ends.
std::vector<std::string> enumNames(const char* names) {
    std::vector<std::string> words;
    if (names == nullptr) return words;
    const char* p = names;
    while (*p != '\0') {
        p += strspn(p, c_wordSeparators);
        const size_t len = strcspn(p, c_wordSeparators);
        if (len > 0) words.emplace_back(p, len);
        p += len;
    }
    return words;
}

// The words of names split as a command line (quotes and backslashes
// honoured), at most 64.
std::vector<std::string> maskNames(const char* names) {
    std::vector<std::string> words;
    if (names == nullptr) return words;
    std::vector<char> buffer(names, names + strlen(names) + 1);
    std::vector<char> counting(buffer);
    int count = 0;
    StrCommand(&count, nullptr, c_wordSeparators, counting.data());
    std::vector<char*> argv(static_cast<size_t>(count) + 1, nullptr);
    int filled = 0;
    StrCommand(&filled, argv.data(), c_wordSeparators, buffer.data());
    for (int i = 0; i < filled && i < c_maxMaskNames; ++i) words.emplace_back(argv[i]);
    return words;
}

int positionOf(const std::vector<std::string>& names, const char* word) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (StrICmp(names[i].c_str(), word) == 0) return static_cast<int>(i);
    }
    return -1;
}

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

bool isLocaleWord(const char* value, nl_item item) {
    const char* word = nl_langinfo(item);
    return word != nullptr && *word != '\0' && StrICmp(value, word) == 0;
}

}  // namespace

long NPrefsC::GetLong(const char* section, const char* key, long def) {
    const char* value = GetString(section, key, nullptr);
    if (value == nullptr || *value == '\0') return def;
    char* end = nullptr;
    const long number = strtol(value, &end, 0);
    return end == value ? def : number;
}

BooleanT NPrefsC::GetBool(const char* section, const char* key, BooleanT def) {
    const char* value = GetString(section, key, nullptr);
    if (value == nullptr || *value == '\0') return def;
    if (StrICmp(value, "true") == 0 || isLocaleWord(value, YESSTR)) return true;
    if (StrICmp(value, "false") == 0 || isLocaleWord(value, NOSTR)) return false;
    if (*value == '1') return true;
    if (*value == '0') return false;
    return def;
}

short NPrefsC::GetEnum(const char* section, const char* key, const char* names, short def) {
    const char* value = GetString(section, key, nullptr);
    if (value == nullptr || *value == '\0') return def;
    const int at = positionOf(enumNames(names), value);
    return at >= 0 ? static_cast<short>(at) : def;
}

long NPrefsC::GetMask(const char* section, const char* key, const char* names, long def) {
    const char* value = GetString(section, key, nullptr);
    if (value == nullptr) return def;
    const std::vector<std::string> tags = maskNames(names);
    std::vector<char> words(value, value + strlen(value) + 1);
    unsigned long mask = 0;
    char* save = nullptr;
    for (char* word = strtok_r(words.data(), c_wordSeparators, &save); word != nullptr;
         word = strtok_r(nullptr, c_wordSeparators, &save)) {
        const int bit = positionOf(tags, word);
        if (bit >= 0) mask |= 1UL << bit;
    }
    return static_cast<long>(mask);
}

BooleanT NPrefsC::SetLong(const char* section, const char* key, long value) {
    return SetString(section, key, std::to_string(value).c_str());
}

BooleanT NPrefsC::SetBool(const char* section, const char* key, BooleanT value) {
    return SetString(section, key, value ? "true" : "false");
}

BooleanT NPrefsC::SetEnum(const char* section, const char* key, const char* names, short value) {
    const std::vector<std::string> words = enumNames(names);
    if (value < 0 || static_cast<size_t>(value) >= words.size()) {
        PrefsError(c_prefsEnumRange, orEmpty(key), orEmpty(section), orEmpty(filename_p),
                   static_cast<int>(value), static_cast<int>(words.size()));
        return false;
    }
    return SetString(section, key, words[static_cast<size_t>(value)].c_str());
}

BooleanT NPrefsC::SetMask(const char* section, const char* key, const char* names, long mask) {
    const std::vector<std::string> tags = maskNames(names);
    const unsigned long bits = static_cast<unsigned long>(mask);
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) {
        if ((bits >> i) & 1UL) {
            if (!text.empty()) text += ' ';
            text += tags[i];
        }
    }
    if (tags.size() < 64 && (bits >> tags.size()) != 0) {
        PrefsError(c_prefsMaskBits, orEmpty(key), orEmpty(section), orEmpty(filename_p));
    }
    return SetString(section, key, text.c_str());
}
