#pragma once
// The event lines of a parse, independent of the parser that reports them:
// handler functions on 8-bit text that both this system's parser and
// libexpat accept, appending to a std::vector<std::string> given as user
// data. Adjacent character data, and adjacent default text, are joined into
// one line, so a document fed in any pieces gives the same lines.

#include <string>
#include <vector>

namespace xmlparsetest {

struct ParseResult {
    std::vector<std::string> events;
    bool ok = false;
    int code = 0;
    int line = 0;
    int column = 0;
    long byteIndex = 0;
};

namespace lines {

void onStart(void* userData, const char* name, const char** atts);
void onEnd(void* userData, const char* name);
void onText(void* userData, const char* s, int len);
void onDefault(void* userData, const char* s, int len);
void onPi(void* userData, const char* target, const char* data);
void onComment(void* userData, const char* data);
void onCdataStart(void* userData);
void onCdataEnd(void* userData);
void onNsStart(void* userData, const char* prefix, const char* uri);
void onNsEnd(void* userData, const char* prefix);
void onNotation(void* userData, const char* name, const char* base, const char* systemId,
                const char* publicId);
void onUnparsed(void* userData, const char* name, const char* base, const char* systemId,
                const char* publicId, const char* notation);

}  // namespace lines

std::string joinEvents(const std::vector<std::string>& events);

}  // namespace xmlparsetest
