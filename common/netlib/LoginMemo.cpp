#include "common/netlib/LoginMemo.h"

#include <cctype>
#include <mutex>
#include <set>
#include <string>

#include "common/netlib/URLC.h"

namespace {

std::mutex s_lock;
std::set<std::string>& asked() {
    static std::set<std::string>* s = new std::set<std::string>;
    return *s;
}

std::string keyOf(AuthTypeT kind, const URLC& party) {
    std::string key = std::to_string(static_cast<int>(kind)) + " " + party.Protocol() + "://" + party.Host() +
                      ":" + std::to_string(party.Port());
    for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

namespace LoginMemo {

void NoteAsked(AuthTypeT kind, const URLC& party) {
    const std::lock_guard<std::mutex> hold(s_lock);
    asked().insert(keyOf(kind, party));
}

BooleanT Asked(AuthTypeT kind, const URLC& party) {
    const std::lock_guard<std::mutex> hold(s_lock);
    return asked().count(keyOf(kind, party)) != 0;
}

void Clear() {
    const std::lock_guard<std::mutex> hold(s_lock);
    asked().clear();
}

}  // namespace LoginMemo
