// libFuzzer target: parses arbitrary text as a URL, alone and against a base
// URL (the input split at its first newline), and checks what callers rely on:
// the parts after parsing, the password kept out of FullURL(false), user
// name and password reading back the same once written (escaped), local
// paths free of NUL and of dot segments, and the escapes coming back whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/netlib/URLC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

// No "." or ".." segment survives in a local path.
bool hasDotSegment(const std::string& path) {
    size_t i = 0;
    while (i < path.size()) {
        const size_t next = path.find('/', i + 1);
        const std::string seg = path.substr(i, next == std::string::npos ? next : next - i);
        if (seg == "/." || seg == "/..") return true;
        if (next == std::string::npos) break;
        i = next;
    }
    return false;
}

void checkNative(const URLC& u) {
    std::unique_ptr<char[]> native(u.ToNative());
    const std::string path(native.get());
    check(path.empty() || path[0] == '/');
    check(!hasDotSegment(path));
}

void checkParsed(const URLC& u) {
    check(u.protocol != nullptr && u.host != nullptr && u.file != nullptr);
    check(u.file[0] == '/');
    check(strchr(u.file, '#') == nullptr);
    for (const char* c = u.protocol; *c != '\0'; ++c) check(!(*c >= 'A' && *c <= 'Z'));
    check(u.error == nullptr || u.Port() == 0);

    std::unique_ptr<char[]> shown(u.FullURL(true));
    std::unique_ptr<char[]> hidden(u.FullURL(false));
    check(shown != nullptr && hidden != nullptr);
    check(strlen(hidden.get()) <= strlen(shown.get()));
    check(!u.HasPassword() || !u.HasUsername() || strlen(hidden.get()) < strlen(shown.get()));

    // A formatted URL parses again into the same scheme, user, password and
    // fragment; without the password, into the same user and no password.
    // (A scheme of "url" is the one exception: that prefix is skipped.)
    if (strcmp(u.protocol, "url") != 0 && u.protocol[0] != '\0') {
        const URLC again(shown.get(), nullptr);
        check(strcmp(again.Protocol(), u.Protocol()) == 0);
        check(strcmp(again.Reference(), u.Reference()) == 0);
        check(again.HasUsername() == u.HasUsername() && strcmp(again.Username(), u.Username()) == 0);
        check(!u.HasUsername() || (again.HasPassword() == u.HasPassword() &&
                                   strcmp(again.Password(), u.Password()) == 0));
        const URLC bare(hidden.get(), nullptr);
        check(strcmp(bare.Username(), u.Username()) == 0 && !bare.HasPassword());
    }
    checkNative(u);
    URLC::IsValidURL(u.file);
}

void checkEscapes(const std::string& text) {
    std::unique_ptr<char[]> escaped(URLC::URLEscape(text.c_str()));
    std::unique_ptr<char[]> back(URLC::URLUnEscape(escaped.get()));
    check(strcmp(back.get(), text.c_str()) == 0);
    std::unique_ptr<char[]> plain(URLC::URLUnEscape(text.c_str()));
    check(strlen(plain.get()) <= text.size());

    URLC local;
    local.FromNative(text.c_str());
    check(strspn(local.File(),
                 "/-_.%0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") ==
          strlen(local.File()));
    checkNative(local);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string text = input.substr(0, input.find('\0'));
    const size_t nl = text.find('\n');
    const std::string url = text.substr(0, nl);
    const std::string base = nl == std::string::npos ? std::string() : text.substr(nl + 1);

    const URLC alone(url.c_str(), nullptr);
    if (alone.protocol != nullptr) checkParsed(alone);
    const URLC relative(url.c_str(), base.c_str());
    if (relative.protocol != nullptr) checkParsed(relative);
    const URLC copy(relative);
    check(strcmp(copy.File(), relative.File()) == 0);
    URLC::IsValidURL(url.c_str());
    checkEscapes(text);
    return 0;
}
