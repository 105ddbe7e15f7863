// The parse driver: input pieces and the buffer that keeps an incomplete
// token for the next piece, the processors that set up the input encoding,
// and the XML or text declaration.
#include <cstdlib>
#include <cstring>

#include "common/xmlparse/XmlParserRecord.h"

namespace {

const size_t c_InitBufferSize = 1024;

XML_Error handleUnknownEncoding(XML_Parser parser, const XML_Char* name) {
    if (!parser->unknownEncodingHandler) return XML_ERROR_UNKNOWN_ENCODING;
    XML_Encoding info;
    for (int& m : info.map) m = -1;
    info.data = nullptr;
    info.convert = nullptr;
    info.release = nullptr;
    if (!parser->unknownEncodingHandler(parser->unknownEncodingHandlerData, name, &info)) {
        if (info.release) info.release(info.data);
        return XML_ERROR_UNKNOWN_ENCODING;
    }
    void* mem = malloc(XmlSizeOfUnknownEncoding());
    if (!mem) {
        if (info.release) info.release(info.data);
        return XML_ERROR_NO_MEMORY;
    }
    const ENCODING* enc = parser->ns
                              ? XmlInitUnknownEncodingNS(mem, info.map, info.convert, info.data)
                              : XmlInitUnknownEncoding(mem, info.map, info.convert, info.data);
    if (!enc) {
        free(mem);
        if (info.release) info.release(info.data);
        return XML_ERROR_UNKNOWN_ENCODING;
    }
    // A second description replaces the first.
    free(parser->unknownEncodingMem);
    if (parser->unknownEncodingRelease) parser->unknownEncodingRelease(parser->unknownEncodingData);
    parser->unknownEncodingMem = mem;
    parser->unknownEncodingData = info.data;
    parser->unknownEncodingRelease = info.release;
    parser->encoding = enc;
    return XML_ERROR_NONE;
}

XML_Error initializeEncoding(XML_Parser parser) {
    const char* name = parser->protocolEncodingName;
    int ok = parser->ns ? XmlInitEncodingNS(&parser->initEncoding, &parser->encoding, name)
                        : XmlInitEncoding(&parser->initEncoding, &parser->encoding, name);
    if (ok) return XML_ERROR_NONE;
    return handleUnknownEncoding(parser, name);
}

// Cut-off tokens at the start of an external entity: kept for more input,
// else an error at them.
XML_Error cutAtStart(XML_Parser parser, int tok, const char* s, const char** nextPtr) {
    if (nextPtr) {
        *nextPtr = s;
        return XML_ERROR_NONE;
    }
    parser->eventPtr = s;
    return tok == XML_TOKEN_PARTIAL ? XML_ERROR_UNCLOSED_TOKEN : XML_ERROR_PARTIAL_CHAR;
}

XML_Error externalEntityInitProcessor3(XML_Parser parser, const char* s, const char* end,
                                       const char** nextPtr) {
    const ENCODING* enc = parser->encoding;
    const char* next = s;
    int tok = enc->scanners[XML_CONTENT_STATE](enc, s, end, &next);
    switch (tok) {
        case XML_TOKEN_XML_DECL: {
            XML_Error result = processXmlDecl(parser, 1, s, next);
            if (result) return result;
            s = next;
            break;
        }
        case XML_TOKEN_NONE:
            // Nothing after a byte-order mark yet: a text declaration may follow.
            if (nextPtr) {
                *nextPtr = s;
                return XML_ERROR_NONE;
            }
            break;
        case XML_TOKEN_PARTIAL:
        case XML_TOKEN_PARTIAL_CHAR:
            return cutAtStart(parser, tok, s, nextPtr);
    }
    parser->processor = externalEntityContentProcessor;
    parser->tagLevel = 1;
    return doContent(parser, 1, parser->encoding, s, end, nextPtr);
}

XML_Error externalEntityInitProcessor2(XML_Parser parser, const char* s, const char* end,
                                       const char** nextPtr) {
    const ENCODING* enc = parser->encoding;
    const char* next = s;
    int tok = enc->scanners[XML_CONTENT_STATE](enc, s, end, &next);
    switch (tok) {
        case XML_TOKEN_BOM:
            s = next;
            break;
        case XML_TOKEN_PARTIAL:
        case XML_TOKEN_PARTIAL_CHAR:
            return cutAtStart(parser, tok, s, nextPtr);
    }
    parser->processor = externalEntityInitProcessor3;
    return externalEntityInitProcessor3(parser, s, end, nextPtr);
}

// Bytes [from, to) into a buffer of at least size bytes, replacing the old
// one; false when memory runs out.
bool replaceBuffer(XML_Parser parser, size_t size, const char* from, size_t len) {
    char* buf = static_cast<char*>(malloc(size));
    if (!buf) return false;
    if (len) memcpy(buf, from, len);
    free(parser->buffer);
    parser->buffer = buf;
    parser->bufferPtr = buf;
    parser->bufferEnd = buf + len;
    parser->bufferLim = buf + size;
    return true;
}

XML_Error noMemory(XML_Parser parser) {
    parser->errorCode = XML_ERROR_NO_MEMORY;
    parser->eventPtr = parser->eventEndPtr = nullptr;
    return XML_ERROR_NO_MEMORY;
}

// The result of a processor run: 1 on success; on failure the event end
// closes up on the failure's position.
int finishRun(XML_Parser parser, XML_Error result) {
    parser->errorCode = result;
    if (result == XML_ERROR_NONE) return 1;
    parser->eventEndPtr = parser->eventPtr;
    return 0;
}

// Between pieces the event pointers point nowhere: the input they were in
// may be gone or moved.
void forgetEvent(XML_Parser parser) {
    parser->eventPtr = parser->eventEndPtr = nullptr;
    parser->positionPtr = parser->bufferPtr;
}

// The piece s..s+len when nothing is buffered: parsed in place, and only an
// incomplete token at its end is copied into the buffer.
int parseInPlace(XML_Parser parser, const char* s, size_t len, int isFinal) {
    parser->parseEndByteIndex += static_cast<int64_t>(len);
    parser->positionPtr = s;
    parser->parseEndPtr = s + len;
    if (isFinal) return finishRun(parser, parser->processor(parser, s, s + len, nullptr));
    const char* end = s + len;
    XML_Error result = parser->processor(parser, s, s + len, &end);
    if (result != XML_ERROR_NONE) return finishRun(parser, result);
    parser->encoding->updatePosition(parser->encoding, parser->positionPtr, end, &parser->position);
    const size_t leftOver = static_cast<size_t>(s + len - end);
    if (!parser->buffer || leftOver > static_cast<size_t>(parser->bufferLim - parser->buffer)) {
        if (len > SIZE_MAX / 2 || !replaceBuffer(parser, len * 2, end, leftOver)) {
            noMemory(parser);
            return 0;
        }
    } else {
        if (leftOver) memcpy(parser->buffer, end, leftOver);
        parser->bufferPtr = parser->buffer;
        parser->bufferEnd = parser->buffer + leftOver;
    }
    forgetEvent(parser);
    return 1;
}

}  // namespace

XML_Error processXmlDecl(XML_Parser parser, int isGeneralTextEntity, const char* s,
                         const char* next) {
    const char* encodingName = nullptr;
    const ENCODING* newEncoding = nullptr;
    const char* version = nullptr;
    int standalone = -1;
    const ENCODING* enc = parser->encoding;
    int ok = parser->ns ? XmlParseXmlDeclNS(isGeneralTextEntity, enc, s, next, &parser->eventPtr,
                                            &version, &encodingName, &newEncoding, &standalone)
                        : XmlParseXmlDecl(isGeneralTextEntity, enc, s, next, &parser->eventPtr,
                                          &version, &encodingName, &newEncoding, &standalone);
    if (!ok) return XML_ERROR_SYNTAX;
    if (!isGeneralTextEntity && standalone == 1) parser->dtd.standalone = 1;
    if (parser->defaultHandler) reportDefault(parser, enc, s, next);
    if (parser->protocolEncodingName) return XML_ERROR_NONE;
    if (newEncoding) {
        if (newEncoding->minBytesPerChar != enc->minBytesPerChar) {
            parser->eventPtr = encodingName;
            return XML_ERROR_INCORRECT_ENCODING;
        }
        parser->encoding = newEncoding;
        return XML_ERROR_NONE;
    }
    if (!encodingName) return XML_ERROR_NONE;
    const XML_Char* name = poolStoreString(&parser->tempPool, enc, encodingName,
                                           encodingName + enc->nameLength(enc, encodingName));
    if (!name) return XML_ERROR_NO_MEMORY;
    XML_Error result = handleUnknownEncoding(parser, name);
    poolDiscard(&parser->tempPool);
    if (result == XML_ERROR_UNKNOWN_ENCODING) parser->eventPtr = encodingName;
    return result;
}

XML_Error prologInitProcessor(XML_Parser parser, const char* s, const char* end,
                              const char** nextPtr) {
    XML_Error result = initializeEncoding(parser);
    if (result) return result;
    parser->processor = prologProcessor;
    return prologProcessor(parser, s, end, nextPtr);
}

XML_Error externalEntityInitProcessor(XML_Parser parser, const char* s, const char* end,
                                      const char** nextPtr) {
    XML_Error result = initializeEncoding(parser);
    if (result) return result;
    parser->processor = externalEntityInitProcessor2;
    return externalEntityInitProcessor2(parser, s, end, nextPtr);
}

int XML_Parse(XML_Parser parser, const char* s, int len, int isFinal) {
    if (parser->errorCode != XML_ERROR_NONE) return 0;
    if (len < 0 || (len > 0 && !s)) {
        noMemory(parser);
        return 0;
    }
    if (len == 0) {
        if (!isFinal) return 1;
        parser->positionPtr = parser->bufferPtr;
        parser->parseEndPtr = parser->bufferEnd;
        return finishRun(parser,
                         parser->processor(parser, parser->bufferPtr, parser->bufferEnd, nullptr));
    }
    if (parser->bufferPtr == parser->bufferEnd)
        return parseInPlace(parser, s, static_cast<size_t>(len), isFinal);
    void* buf = XML_GetBuffer(parser, len);
    if (!buf) return 0;
    memcpy(buf, s, static_cast<size_t>(len));
    return XML_ParseBuffer(parser, len, isFinal);
}

void* XML_GetBuffer(XML_Parser parser, int len) {
    if (parser->errorCode != XML_ERROR_NONE) return nullptr;
    if (len < 0) {
        noMemory(parser);
        return nullptr;
    }
    const size_t want = static_cast<size_t>(len);
    if (parser->buffer && want <= static_cast<size_t>(parser->bufferLim - parser->bufferEnd))
        return parser->bufferEnd;
    const size_t kept = static_cast<size_t>(parser->bufferEnd - parser->bufferPtr);
    if (want > SIZE_MAX - kept) {
        noMemory(parser);
        return nullptr;
    }
    const size_t needed = want + kept;
    if (parser->buffer && needed <= static_cast<size_t>(parser->bufferLim - parser->buffer)) {
        memmove(parser->buffer, parser->bufferPtr, kept);
        parser->bufferPtr = parser->buffer;
        parser->bufferEnd = parser->buffer + kept;
        parser->positionPtr = parser->bufferPtr;
        return parser->bufferEnd;
    }
    size_t size = static_cast<size_t>(parser->bufferLim - parser->bufferPtr);
    if (size == 0) size = c_InitBufferSize;
    do {
        if (size > SIZE_MAX / 2) {
            noMemory(parser);
            return nullptr;
        }
        size *= 2;
    } while (size < needed);
    if (!replaceBuffer(parser, size, parser->bufferPtr, kept)) {
        noMemory(parser);
        return nullptr;
    }
    parser->positionPtr = parser->bufferPtr;
    return parser->bufferEnd;
}

int XML_ParseBuffer(XML_Parser parser, int len, int isFinal) {
    if (parser->errorCode != XML_ERROR_NONE) return 0;
    if (len < 0 ||
        static_cast<size_t>(len) > static_cast<size_t>(parser->bufferLim - parser->bufferEnd)) {
        noMemory(parser);
        return 0;
    }
    const char* start = parser->bufferPtr;
    parser->positionPtr = start;
    parser->bufferEnd += len;
    parser->parseEndByteIndex += len;
    parser->parseEndPtr = parser->bufferEnd;
    XML_Error result = parser->processor(parser, start, parser->parseEndPtr,
                                         isFinal ? nullptr : &parser->bufferPtr);
    if (result != XML_ERROR_NONE) return finishRun(parser, result);
    parser->errorCode = XML_ERROR_NONE;
    if (!isFinal) {
        parser->encoding->updatePosition(parser->encoding, parser->positionPtr, parser->bufferPtr,
                                         &parser->position);
        forgetEvent(parser);
    }
    return 1;
}
