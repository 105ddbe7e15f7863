#include "common/xmlparse/tests/EventLines.h"

namespace xmlparsetest {

namespace {

std::vector<std::string>& eventsOf(void* userData) {
    return *static_cast<std::vector<std::string>*>(userData);
}

// Joins text onto the last line when it has the same kind.
void addText(void* userData, const char* kind, const char* s, int len) {
    std::vector<std::string>& events = eventsOf(userData);
    if (!events.empty() && events.back().compare(0, 2, kind) == 0) {
        events.back().append(s, static_cast<size_t>(len));
        return;
    }
    events.push_back(std::string(kind) + std::string(s, static_cast<size_t>(len)));
}

std::string orNull(const char* s) { return s ? s : "(null)"; }

}  // namespace

namespace lines {

void onStart(void* userData, const char* name, const char** atts) {
    std::string line = std::string("S:") + name;
    for (const char** a = atts; *a; a += 2) line += std::string(" ") + a[0] + "=" + a[1];
    eventsOf(userData).push_back(line);
}

void onEnd(void* userData, const char* name) {
    eventsOf(userData).push_back(std::string("E:") + name);
}

void onText(void* userData, const char* s, int len) { addText(userData, "T:", s, len); }

void onDefault(void* userData, const char* s, int len) { addText(userData, "D:", s, len); }

void onPi(void* userData, const char* target, const char* data) {
    eventsOf(userData).push_back(std::string("PI:") + target + "|" + data);
}

void onComment(void* userData, const char* data) {
    eventsOf(userData).push_back(std::string("C:") + data);
}

void onCdataStart(void* userData) { eventsOf(userData).push_back("CS"); }
void onCdataEnd(void* userData) { eventsOf(userData).push_back("CE"); }

void onNsStart(void* userData, const char* prefix, const char* uri) {
    eventsOf(userData).push_back("NS:" + orNull(prefix) + "=" + orNull(uri));
}

void onNsEnd(void* userData, const char* prefix) {
    eventsOf(userData).push_back("NE:" + orNull(prefix));
}

void onNotation(void* userData, const char* name, const char* base, const char* systemId,
                const char* publicId) {
    eventsOf(userData).push_back("N:" + orNull(name) + "|" + orNull(base) + "|" + orNull(systemId) +
                                 "|" + orNull(publicId));
}

void onUnparsed(void* userData, const char* name, const char* base, const char* systemId,
                const char* publicId, const char* notation) {
    eventsOf(userData).push_back("U:" + orNull(name) + "|" + orNull(base) + "|" + orNull(systemId) +
                                 "|" + orNull(publicId) + "|" + orNull(notation));
}

}  // namespace lines

std::string joinEvents(const std::vector<std::string>& events) {
    std::string all;
    for (const std::string& e : events) all += e + "\n";
    return all;
}

}  // namespace xmlparsetest
