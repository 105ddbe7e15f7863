// The derived forms of a FileNameC: base, extension, suffix, canonical and
// relative forms, and comparisons.
#include <string>

#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"
#include "common/file/FileNameText.h"
#include "common/i18n/Unicode.h"

using filename::bytesOf;
using filename::c_sep;
using filename::fromBytes;
using filename::Utf8ViewT;

namespace {

// What follows the last separator of t, or all of t.
std::string_view lastComponent(std::string_view t) {
    size_t last = t.rfind(c_sep);
    return last == std::string_view::npos ? t : t.substr(last + 1);
}

// The last component of a canonical result under construction (which ends
// with a separator): the text between the separator before the final one
// (or the start) and the final one.
std::string_view lastResultComponent(const std::string& result) {
    std::string_view r(result);
    r.remove_suffix(1);
    return lastComponent(r);
}

}  // namespace

size_t filename::charCount(std::string_view bytes) {
    size_t n = 0;
    for (char c : bytes) {
        n += UTF8Is1st(static_cast<UTF8T>(c)) ? 1 : 0;
    }
    return n;
}

StringC FileNameC::getBase(const StringC& suffix) const {
    StringC text = path;
    if (path.endsWith(suffix)) {
        text = path.head(path.length() - suffix.length());
    }
    Utf8ViewT v(text);
    return fromBytes(lastComponent(v.view()));
}

BooleanT FileNameC::isValid() const { return !getBase(StringC()).isEmpty(); }

StringC FileNameC::getExtension(UCS4T sep) const {
    StringC base = getBase(StringC());
    ssize_t at = base.rfind(sep);
    if (at < 0) {
        return StringC();
    }
    return base.substr(static_cast<size_t>(at) + 1);
}

FileNameC FileNameC::withSuffix(const StringC& newSuffix, const StringC& oldSuffix) const {
    StringC text = getPath();
    if (text.endsWith(oldSuffix)) {
        text = text.head(text.length() - oldSuffix.length());
    }
    return FileNameC(text + newSuffix);
}

BooleanT FileNameC::isBaseDir(const FileNameC* maybe_base) const {
    if (maybe_base == nullptr || maybe_base->is_absolute != is_absolute) {
        return 0;
    }
    Utf8ViewT mine(path);
    Utf8ViewT theirs(maybe_base->path);
    std::string_view t = mine.view();
    std::string_view b = theirs.view();
    if (b.empty()) {
        return 1;
    }
    // Whole components: b is t itself or t's text up to a separator.
    return t.size() >= b.size() && t.compare(0, b.size(), b) == 0 &&
           (t.size() == b.size() || t[b.size()] == c_sep);
}

FileNameC* FileNameC::makeRelativeTo(const FileNameC* base) const {
    if (base == nullptr) {
        return new FileNameC(*this);
    }
    if (base->isAbsolute() != is_absolute) {
        CMN_ASSERT_MSG(false, "base->isAbsolute() == is_absolute");
        return new FileNameC(*this);
    }
    Utf8ViewT mine(path);
    Utf8ViewT theirs(base->path);
    std::string_view t = mine.view();
    std::string_view b = theirs.view();
    if (t == b) {
        return new FileNameC(StringC(".", StringC::CC_ASCII));
    }
    if (t.size() > b.size() && t[b.size()] == c_sep && t.compare(0, b.size(), b) == 0) {
        return new FileNameC(fromBytes(t.substr(b.size() + 1)));
    }
    return new FileNameC(*this);
}

int FileNameC::compareTo(const FileNameC* other) const {
    if (other == nullptr) {
        return 1;
    }
    return getPath().compare(other->getPath());
}

StringC FileNameC::getCanonicalPath() const {
    Utf8ViewT v(path);
    std::string_view t = v.view();
    std::string result;
    bool resolvedParent = false;
    size_t at = 0;
    while (at < t.size()) {
        size_t end = t.find(c_sep, at);
        const bool hasSep = end != std::string_view::npos;
        if (!hasSep) {
            end = t.size();
        }
        std::string_view comp = t.substr(at, end - at);
        at = end + 1;
        if (comp == ".") {
            continue;
        }
        // A non-empty result always ends with a separator after a component,
        // so it is at least two characters long.
        if (comp == ".." && !result.empty() && lastResultComponent(result) != "..") {
            result.resize(result.size() - lastResultComponent(result).size() - 1);
            resolvedParent = true;
            continue;
        }
        result += comp;
        if (hasSep) {
            result += c_sep;
        }
    }
    if (filename::charCount(result) > 2 && result.back() == c_sep) {
        result.pop_back();
    }
    if (result.empty() && resolvedParent) {
        result = ".";
    }
    if (is_absolute) {
        result.insert(result.begin(), c_sep);
    }
    return fromBytes(result);
}

FileNameC FileNameC::getCanonical() const { return FileNameC(getCanonicalPath()); }
