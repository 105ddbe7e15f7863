// Parser handles: creation and destruction, parsers for external entities,
// handler registration, error texts and positions.
#include <cstdlib>
#include <cstring>

#include "common/xmlparse/XmlParserRecord.h"

namespace {

const size_t c_InitAttsSize = 16;
const size_t c_DataBufSize = 1024;
const XML_Char c_XmlNamespaceContext[] = "xml=http://www.w3.org/XML/1998/namespace";

XML_Char* copyName(const XML_Char* name) {
    if (!name) return nullptr;
    size_t n = strlen(name) + 1;
    XML_Char* copy = static_cast<XML_Char*>(malloc(n));
    if (copy) memcpy(copy, name, n);
    return copy;
}

void destroyBindings(BINDING* b) {
    while (b) {
        BINDING* next = b->nextTagBinding;
        free(b->uri);
        free(b);
        b = next;
    }
}

void destroyTags(TAG* tag) {
    while (tag) {
        TAG* next = tag->parent;
        free(tag->buf);
        destroyBindings(tag->bindings);
        free(tag);
        tag = next;
    }
}

XML_Parser createParser(const XML_Char* encodingName) {
    XML_Parser parser = static_cast<XML_Parser>(calloc(1, sizeof(XML_ParserStruct)));
    if (!parser) return nullptr;
    parser->processor = prologInitProcessor;
    XmlPrologStateInit(&parser->prologState);
    parser->externalEntityRefHandlerArg = parser;
    parser->namespaceSeparator = '!';
    parser->attsSize = c_InitAttsSize;
    parser->atts = static_cast<ATTRIBUTE*>(malloc(c_InitAttsSize * sizeof(ATTRIBUTE)));
    parser->appAtts =
        static_cast<const XML_Char**>(malloc((2 * c_InitAttsSize + 1) * sizeof(XML_Char*)));
    parser->dataBuf = static_cast<XML_Char*>(malloc(c_DataBufSize));
    parser->dataBufEnd = parser->dataBuf ? parser->dataBuf + c_DataBufSize : nullptr;
    poolInit(&parser->tempPool);
    poolInit(&parser->temp2Pool);
    dtdInit(&parser->dtd);
    parser->protocolEncodingName = copyName(encodingName);
    if (!parser->atts || !parser->appAtts || !parser->dataBuf ||
        (encodingName && !parser->protocolEncodingName)) {
        XML_ParserFree(parser);
        return nullptr;
    }
    XmlInitEncoding(&parser->initEncoding, &parser->encoding, nullptr);
    parser->internalEncoding = XmlGetUtf8InternalEncoding();
    return parser;
}

// Copies the handlers and data of an external entity parser's parent.
void inheritHandlers(XML_Parser parser, XML_Parser old) {
    parser->startElementHandler = old->startElementHandler;
    parser->endElementHandler = old->endElementHandler;
    parser->characterDataHandler = old->characterDataHandler;
    parser->processingInstructionHandler = old->processingInstructionHandler;
    parser->commentHandler = old->commentHandler;
    parser->startCdataSectionHandler = old->startCdataSectionHandler;
    parser->endCdataSectionHandler = old->endCdataSectionHandler;
    parser->defaultHandler = old->defaultHandler;
    parser->unparsedEntityDeclHandler = old->unparsedEntityDeclHandler;
    parser->notationDeclHandler = old->notationDeclHandler;
    parser->startNamespaceDeclHandler = old->startNamespaceDeclHandler;
    parser->endNamespaceDeclHandler = old->endNamespaceDeclHandler;
    parser->notStandaloneHandler = old->notStandaloneHandler;
    parser->externalEntityRefHandler = old->externalEntityRefHandler;
    parser->entityRefHandler = old->entityRefHandler;
    parser->unknownEncodingHandler = old->unknownEncodingHandler;
    parser->unknownEncodingHandlerData = old->unknownEncodingHandlerData;
    parser->userData = old->userData;
    parser->handlerArg = old->handlerArg == old->userData ? parser->userData : parser;
    if (old->externalEntityRefHandlerArg != old)
        parser->externalEntityRefHandlerArg = old->externalEntityRefHandlerArg;
    parser->defaultExpandInternalEntities = old->defaultExpandInternalEntities;
}

const XML_LChar* const c_ErrorTexts[] = {
    nullptr,
    "out of memory",
    "syntax error",
    "no element found",
    "not well-formed",
    "invalid token",
    "unclosed token",
    "mismatched tag",
    "duplicate attribute",
    "junk after document element",
    "illegal parameter entity reference",
    "undefined entity",
    "recursive entity reference",
    "asynchronous entity",
    "reference to invalid character number",
    "reference to binary entity",
    "reference to external entity in attribute",
    "xml processing instruction not at start of external entity",
    "unknown encoding",
    "encoding specified in XML declaration is incorrect",
    "unclosed CDATA section",
    "error in processing external entity reference",
    "document is not standalone",
};
const int c_ErrorTextCount = static_cast<int>(sizeof(c_ErrorTexts) / sizeof(c_ErrorTexts[0]));
static_assert(sizeof(c_ErrorTexts) / sizeof(c_ErrorTexts[0]) == 23, "one text per code 0..22");

// Counts lines and columns up to the current event.
void catchUpPosition(XML_Parser parser) {
    if (parser->eventPtr && parser->positionPtr && parser->eventPtr >= parser->positionPtr) {
        parser->encoding->updatePosition(parser->encoding, parser->positionPtr, parser->eventPtr,
                                         &parser->position);
        parser->positionPtr = parser->eventPtr;
    }
}

}  // namespace

XML_Parser XML_ParserCreate(const XML_Char* encodingName) { return createParser(encodingName); }

XML_Parser XML_ParserCreateNS(const XML_Char* encodingName, XML_Char nsSep) {
    XML_Parser parser = createParser(encodingName);
    if (!parser) return nullptr;
    XmlInitEncodingNS(&parser->initEncoding, &parser->encoding, nullptr);
    parser->ns = 1;
    parser->internalEncoding = XmlGetUtf8InternalEncodingNS();
    parser->namespaceSeparator = nsSep;
    if (!setContext(parser, c_XmlNamespaceContext)) {
        XML_ParserFree(parser);
        return nullptr;
    }
    return parser;
}

XML_Parser XML_ExternalEntityParserCreate(XML_Parser oldParser, const XML_Char* context,
                                          const XML_Char* encodingName) {
    XML_Parser parser = oldParser->ns
                            ? XML_ParserCreateNS(encodingName, oldParser->namespaceSeparator)
                            : XML_ParserCreate(encodingName);
    if (!parser) return nullptr;
    inheritHandlers(parser, oldParser);
    if (!dtdCopy(&parser->dtd, &oldParser->dtd) || !setContext(parser, context ? context : "")) {
        XML_ParserFree(parser);
        return nullptr;
    }
    parser->processor = externalEntityInitProcessor;
    parser->isExternalEntity = 1;
    return parser;
}

void XML_ParserFree(XML_Parser parser) {
    if (!parser) return;
    destroyTags(parser->tagStack);
    destroyTags(parser->freeTagList);
    destroyBindings(parser->freeBindingList);
    destroyBindings(parser->inheritedBindings);
    poolDestroy(&parser->tempPool);
    poolDestroy(&parser->temp2Pool);
    dtdDestroy(&parser->dtd);
    free(parser->atts);
    free(parser->appAtts);
    free(parser->groupConnector);
    free(parser->buffer);
    free(parser->dataBuf);
    free(parser->unknownEncodingMem);
    if (parser->unknownEncodingRelease) parser->unknownEncodingRelease(parser->unknownEncodingData);
    free(parser->protocolEncodingName);
    free(parser);
}

int XML_SetEncoding(XML_Parser parser, const XML_Char* encodingName) {
    XML_Char* copy = copyName(encodingName);
    if (encodingName && !copy) return 0;
    free(parser->protocolEncodingName);
    parser->protocolEncodingName = copy;
    return 1;
}

void XML_SetUserData(XML_Parser parser, void* userData) {
    if (parser->handlerArg == parser->userData) parser->handlerArg = userData;
    parser->userData = userData;
}

void* XML_GetUserData(XML_Parser parser) { return parser->userData; }

void XML_UseParserAsHandlerArg(XML_Parser parser) { parser->handlerArg = parser; }

int XML_SetBase(XML_Parser parser, const XML_Char* base) {
    if (!base) {
        parser->dtd.base = nullptr;
        return 1;
    }
    const XML_Char* copy = poolCopyString(&parser->dtd.pool, base);
    if (!copy) return 0;
    parser->dtd.base = copy;
    return 1;
}

const XML_Char* XML_GetBase(XML_Parser parser) { return parser->dtd.base; }

int XML_GetSpecifiedAttributeCount(XML_Parser parser) { return parser->nSpecifiedAtts; }

void XML_SetElementHandler(XML_Parser parser, XML_StartElementHandler start,
                           XML_EndElementHandler end) {
    parser->startElementHandler = start;
    parser->endElementHandler = end;
}

void XML_SetCharacterDataHandler(XML_Parser parser, XML_CharacterDataHandler handler) {
    parser->characterDataHandler = handler;
}

void XML_SetProcessingInstructionHandler(XML_Parser parser,
                                         XML_ProcessingInstructionHandler handler) {
    parser->processingInstructionHandler = handler;
}

void XML_SetCommentHandler(XML_Parser parser, XML_CommentHandler handler) {
    parser->commentHandler = handler;
}

void XML_SetCdataSectionHandler(XML_Parser parser, XML_StartCdataSectionHandler start,
                                XML_EndCdataSectionHandler end) {
    parser->startCdataSectionHandler = start;
    parser->endCdataSectionHandler = end;
}

void XML_SetDefaultHandler(XML_Parser parser, XML_DefaultHandler handler) {
    parser->defaultHandler = handler;
    parser->defaultExpandInternalEntities = 0;
}

void XML_SetDefaultHandlerExpand(XML_Parser parser, XML_DefaultHandler handler) {
    parser->defaultHandler = handler;
    parser->defaultExpandInternalEntities = 1;
}

void XML_SetUnparsedEntityDeclHandler(XML_Parser parser, XML_UnparsedEntityDeclHandler handler) {
    parser->unparsedEntityDeclHandler = handler;
}

void XML_SetNotationDeclHandler(XML_Parser parser, XML_NotationDeclHandler handler) {
    parser->notationDeclHandler = handler;
}

void XML_SetNamespaceDeclHandler(XML_Parser parser, XML_StartNamespaceDeclHandler start,
                                 XML_EndNamespaceDeclHandler end) {
    parser->startNamespaceDeclHandler = start;
    parser->endNamespaceDeclHandler = end;
}

void XML_SetNotStandaloneHandler(XML_Parser parser, XML_NotStandaloneHandler handler) {
    parser->notStandaloneHandler = handler;
}

void XML_SetExternalEntityRefHandler(XML_Parser parser, XML_ExternalEntityRefHandler handler) {
    parser->externalEntityRefHandler = handler;
}

void XML_SetEntityRefHandler(XML_Parser parser, XML_EntityRefHandler handler) {
    parser->entityRefHandler = handler;
}

void XML_SetUnknownEncodingHandler(XML_Parser parser, XML_UnknownEncodingHandler handler,
                                   void* encodingHandlerData) {
    parser->unknownEncodingHandler = handler;
    parser->unknownEncodingHandlerData = encodingHandlerData;
}

XML_Error XML_GetErrorCode(XML_Parser parser) { return parser->errorCode; }

const XML_LChar* XML_ErrorString(int code) {
    if (code <= 0 || code >= c_ErrorTextCount) return nullptr;
    return c_ErrorTexts[code];
}

int XML_GetCurrentLineNumber(XML_Parser parser) {
    catchUpPosition(parser);
    return static_cast<int>(parser->position.lineNumber + 1);
}

int XML_GetCurrentColumnNumber(XML_Parser parser) {
    catchUpPosition(parser);
    return static_cast<int>(parser->position.columnNumber);
}

long XML_GetCurrentByteIndex(XML_Parser parser) {
    if (!parser->eventPtr) return -1;
    return static_cast<long>(parser->parseEndByteIndex - (parser->parseEndPtr - parser->eventPtr));
}

int XML_GetCurrentByteCount(XML_Parser parser) {
    if (!parser->eventPtr || !parser->eventEndPtr) return 0;
    return static_cast<int>(parser->eventEndPtr - parser->eventPtr);
}

void XML_DefaultCurrent(XML_Parser parser) {
    if (!parser->defaultHandler) return;
    if (const OPEN_INTERNAL_ENTITY* open = parser->openInternalEntities) {
        if (open->internalEventPtr && open->internalEventEndPtr)
            reportDefault(parser, parser->internalEncoding, open->internalEventPtr,
                          open->internalEventEndPtr);
    } else if (parser->eventPtr && parser->eventEndPtr) {
        reportDefault(parser, parser->encoding, parser->eventPtr, parser->eventEndPtr);
    }
}
