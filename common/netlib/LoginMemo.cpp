#include "common/netlib/LoginMemo.h"

#include <cctype>
#include <mutex>
#include <map>
#include <string>

#include "common/netlib/URLC.h"

namespace {

std::mutex s_lock;
std::map<std::string, std::string>& asked() {
    static std::map<std::string, std::string>* s = new std::map<std::string, std::string>;
    return *s;
}

}  // namespace

namespace LoginMemo {

std::string PartyKey(AuthTypeT kind, const URLC& party) {
    std::string key = std::to_string(static_cast<int>(kind)) + " " + party.Host() + ":" +
                      std::to_string(party.Port()) + " ";
    for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return key;
}

void NoteAsked(AuthTypeT kind, const URLC& party, const char* challenge) {
    const std::lock_guard<std::mutex> hold(s_lock);
    asked()[PartyKey(kind, party)] = challenge != nullptr ? challenge : "";
}

std::string Challenge(AuthTypeT kind, const URLC& party) {
    const std::lock_guard<std::mutex> hold(s_lock);
    const auto it = asked().find(PartyKey(kind, party));
    return it != asked().end() ? it->second : std::string();
}

void Clear() {
    const std::lock_guard<std::mutex> hold(s_lock);
    asked().clear();
}

}  // namespace LoginMemo
