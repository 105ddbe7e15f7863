// Construction, normalisation and the component queries of FileNameC.
#include "common/file/FileNameC.h"

#include "common/cmnlib/assert.h"
#include "common/file/FileNameText.h"
#include "common/string/api/StringArrayC.h"

using filename::bytesOf;
using filename::c_sep;
using filename::fromBytes;
using filename::Utf8ViewT;

namespace {

bool needsNormalising(std::string_view t) {
    return !t.empty() &&
           (t.front() == c_sep || t.back() == c_sep || t.find("//") != std::string_view::npos);
}

// The byte offset where component num starts and its length; false when
// there is no such component.
bool componentAt(std::string_view t, ssize_t num, size_t& at, size_t& len) {
    if (t.empty() || num < 0) {
        return false;
    }
    size_t start = 0;
    for (ssize_t i = 0; i < num; ++i) {
        size_t next = t.find(c_sep, start);
        if (next == std::string_view::npos) {
            return false;
        }
        start = next + 1;
    }
    size_t end = t.find(c_sep, start);
    at = start;
    len = (end == std::string_view::npos ? t.size() : end) - start;
    return true;
}

}  // namespace

FileNameC::FileNameC() { clearFlags(); }

FileNameC::FileNameC(const StringC& text) : path(text) {
    clearFlags();
    normalise();
}

FileNameC::FileNameC(const StringC& dir, const StringC& name) { compose(dir, name); }

FileNameC::FileNameC(const FileNameC* parent, StringC name) {
    clearFlags();
    if (parent == nullptr) {
        CMN_ASSERT_MSG(false, "parent != __null");
        return;
    }
    compose(parent->getPath(), name);
}

FileNameC::FileNameC(StringArrayC& components) {
    clearFlags();
    std::string text;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) {
            text += c_sep;
        }
        text += Utf8ViewT(components[i]).view();
    }
    path = fromBytes(text);
    normalise();
}

FileNameC::FileNameC(const FileNameC& other)
    : path(other.path), drive(other.drive), is_absolute(other.is_absolute), is_UNC(other.is_UNC) {}

FileNameC::FileNameC(const FileNameC* other) {
    clearFlags();
    if (other != nullptr) {
        *this = *other;
    }
}

FileNameC& FileNameC::operator=(const FileNameC& other) {
    path = other.path;
    drive = other.drive;
    is_absolute = other.is_absolute;
    is_UNC = other.is_UNC;
    return *this;
}

FileNameC::~FileNameC() {}

void FileNameC::clearFlags() {
    drive = 0;
    is_absolute = 0;
    is_UNC = 0;
}

void FileNameC::normalise() {
    const std::string text = bytesOf(path);
    if (!needsNormalising(text)) {
        return;  // the body is kept as it is
    }
    size_t i = 0;
    if (text.front() == c_sep) {
        i = text.find_first_not_of(c_sep);
        if (i == std::string::npos) {
            i = text.size();
        }
        is_absolute = 1;
    }
    std::string out;
    out.reserve(text.size() - i);
    while (i < text.size()) {
        if (text[i] != c_sep) {
            out += text[i++];
            continue;
        }
        size_t runEnd = text.find_first_not_of(c_sep, i);
        if (runEnd == std::string::npos) {
            break;  // trailing separators are cut
        }
        CMN_ASSERT_MSG(!out.empty(), "where > 0");
        out += c_sep;
        i = runEnd;
    }
    path = fromBytes(out);
}

void FileNameC::compose(const StringC& dir, const StringC& name) {
    clearFlags();
    const std::string d = bytesOf(dir);
    std::string_view n = Utf8ViewT(name).view();
    std::string text;
    if (!d.empty()) {
        std::string nameBytes(n);
        size_t first = nameBytes.find_first_not_of(c_sep);
        nameBytes.erase(0, first == std::string::npos ? nameBytes.size() : first);
        if (d != ".") {
            text = d;
            if (d.back() != c_sep) {
                text += c_sep;
            }
        }
        text += nameBytes;
    } else {
        text = std::string(n);
    }
    path = fromBytes(text);
    normalise();
}

StringC FileNameC::getPath() const {
    if (!is_absolute) {
        return path;
    }
    return StringC(StringC(static_cast<UCS4T>(c_sep)), path);
}

ssize_t FileNameC::numComponents() const {
    Utf8ViewT v(path);
    if (v.size() == 0) {
        return 0;
    }
    ssize_t n = 1;
    for (char c : v.view()) {
        n += c == c_sep ? 1 : 0;
    }
    return n;
}

StringC FileNameC::getComponent(ssize_t num) const {
    Utf8ViewT v(path);
    if (v.size() == 0) {
        CMN_ASSERT_MSG(false, "!path.isEmpty()");
        return StringC();
    }
    size_t at = 0;
    size_t len = 0;
    if (!componentAt(v.view(), num, at, len)) {
        CMN_ASSERT_MSG(false, "num == -1");
        return StringC();
    }
    return fromBytes(v.view().substr(at, len));
}

StringArrayC* FileNameC::getComponents(ssize_t first, ssize_t num) const {
    const ssize_t count = numComponents();
    if (first >= count) {
        CMN_ASSERT_MSG(false, "first < pathComponents");
        first = count - 1;
    }
    if (first < 0) {
        CMN_ASSERT_MSG(false, "first >= 0");
        first = 0;
    }
    if (num == 0) {
        CMN_ASSERT_MSG(false, "num != 0");
        return nullptr;
    }
    StringArrayC* out = new StringArrayC();
    Utf8ViewT v(path);
    std::string_view t = v.view();
    size_t at = 0;
    size_t len = 0;
    if (!componentAt(t, first, at, len)) {
        return out;
    }
    for (; num != 0; --num) {
        out->add(fromBytes(t.substr(at, len)));
        at += len + 1;
        if (at > t.size()) {
            break;
        }
        size_t end = t.find(c_sep, at);
        len = (end == std::string_view::npos ? t.size() : end) - at;
    }
    return out;
}

StringC FileNameC::getParentPath() const {
    Utf8ViewT v(path);
    size_t last = v.view().rfind(c_sep);
    StringC before =
        last == std::string_view::npos ? StringC() : fromBytes(v.view().substr(0, last));
    if (!is_absolute) {
        return before;
    }
    return StringC(StringC(static_cast<UCS4T>(c_sep)), before);
}

FileNameC FileNameC::getParent() const { return FileNameC(getParentPath()); }
