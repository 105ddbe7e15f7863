// Reports to handlers: processing instructions, comments, default text and
// character data.
#include "common/xmlparse/XmlParserRecord.h"

int reportProcessingInstruction(XML_Parser parser, const ENCODING* enc, const char* start,
                                const char* end) {
    if (!parser->processingInstructionHandler) {
        if (parser->defaultHandler) reportDefault(parser, enc, start, end);
        return 1;
    }
    const int m = enc->minBytesPerChar;
    start += 2 * m;
    const char* targetEnd = start + enc->nameLength(enc, start);
    const XML_Char* target = poolStoreString(&parser->tempPool, enc, start, targetEnd);
    if (!target) return 0;
    poolFinish(&parser->tempPool);
    XML_Char* data =
        poolStoreString(&parser->tempPool, enc, enc->skipS(enc, targetEnd), end - 2 * m);
    if (!data) return 0;
    normalizeLines(data);
    parser->processingInstructionHandler(parser->handlerArg, target, data);
    poolClear(&parser->tempPool);
    return 1;
}

int reportComment(XML_Parser parser, const ENCODING* enc, const char* start, const char* end) {
    if (!parser->commentHandler) {
        if (parser->defaultHandler) reportDefault(parser, enc, start, end);
        return 1;
    }
    const int m = enc->minBytesPerChar;
    XML_Char* data = poolStoreString(&parser->tempPool, enc, start + 4 * m, end - 3 * m);
    if (!data) return 0;
    normalizeLines(data);
    parser->commentHandler(parser->handlerArg, data);
    poolClear(&parser->tempPool);
    return 1;
}

void reportDefault(XML_Parser parser, const ENCODING* enc, const char* s, const char* end) {
    if (enc->isUtf8) {
        parser->defaultHandler(parser->handlerArg, s, static_cast<int>(end - s));
        return;
    }
    const char** eventPP = eventPtrOf(parser, enc);
    const char** eventEndPP = eventEndPtrOf(parser, enc);
    while (s != end) {
        XML_Char* to = parser->dataBuf;
        const char* from = s;
        enc->utf8Convert(enc, &s, end, &to, parser->dataBufEnd);
        if (s == from) break;  // nothing whole is left
        *eventEndPP = s;
        parser->defaultHandler(parser->handlerArg, parser->dataBuf,
                               static_cast<int>(to - parser->dataBuf));
        *eventPP = s;
    }
}

void reportCharacterData(XML_Parser parser, const ENCODING* enc, const char* s, const char* end) {
    if (enc->isUtf8) {
        parser->characterDataHandler(parser->handlerArg, s, static_cast<int>(end - s));
        return;
    }
    const char** eventPP = eventPtrOf(parser, enc);
    const char** eventEndPP = eventEndPtrOf(parser, enc);
    for (;;) {
        XML_Char* to = parser->dataBuf;
        const char* from = s;
        enc->utf8Convert(enc, &s, end, &to, parser->dataBufEnd);
        if (s == from) break;  // nothing whole is left
        *eventEndPP = s;
        parser->characterDataHandler(parser->handlerArg, parser->dataBuf,
                                     static_cast<int>(to - parser->dataBuf));
        if (s == end) break;
        *eventPP = s;
    }
}

void normalizeLines(XML_Char* s) {
    XML_Char* p = s;
    for (; *s; s++) {
        if (*s == '\r') {
            *p++ = '\n';
            if (s[1] == '\n') s++;
        } else {
            *p++ = *s;
        }
    }
    *p = 0;
}
