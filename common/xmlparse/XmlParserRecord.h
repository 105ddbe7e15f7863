#pragma once
// The parser record behind an XML_Parser handle and the internal operations
// its source files share. Not for callers of the parser.

#include <cstdint>

#include "common/xmlparse/XmlDtd.h"
#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlParse.h"
#include "common/xmlparse/XmlRole.h"

// A namespace declaration in scope.
struct BINDING {
    PREFIX* prefix;
    BINDING* nextTagBinding;     // next binding made by the same start tag
    BINDING* prevPrefixBinding;  // binding of the same prefix that this one hides
    const ATTRIBUTE_ID* attId;
    XML_Char* uri;  // namespace name and separator, with room for a local part
    size_t uriLen;
    size_t uriAlloc;
};

// The name of an open element as reported to handlers.
struct TAG_NAME {
    const XML_Char* str;
    const XML_Char* localPart;  // inside the converted name, or null
    size_t uriLen;
    // The binding whose uri buffer str points into; the buffer can move while
    // the element is open, so the end tag rebuilds str from it.
    BINDING* binding;
};

// An open element.
struct TAG {
    TAG* parent;
    const char* rawName;  // in the input, or a copy in buf when input may move
    size_t rawNameLength;
    TAG_NAME name;
    char* buf;
    char* bufEnd;
    BINDING* bindings;  // made by its start tag
};

// Replacement text being parsed; lives on the stack of the expanding call.
struct OPEN_INTERNAL_ENTITY {
    const char* internalEventPtr;
    const char* internalEventEndPtr;
    OPEN_INTERNAL_ENTITY* next;
    ENTITY* entity;  // null for text supplied by the entity-reference hook
};

typedef XML_Error Processor(XML_Parser parser, const char* start, const char* end,
                            const char** endPtr);

struct XML_ParserStruct {
    void* userData;  // first: the caller's data is read back from the handle
    void* handlerArg;
    char* buffer;
    const char* bufferPtr;
    char* bufferEnd;
    const char* bufferLim;
    int64_t parseEndByteIndex;
    const char* parseEndPtr;
    XML_Char* dataBuf;
    XML_Char* dataBufEnd;
    XML_StartElementHandler startElementHandler;
    XML_EndElementHandler endElementHandler;
    XML_CharacterDataHandler characterDataHandler;
    XML_ProcessingInstructionHandler processingInstructionHandler;
    XML_CommentHandler commentHandler;
    XML_StartCdataSectionHandler startCdataSectionHandler;
    XML_EndCdataSectionHandler endCdataSectionHandler;
    XML_DefaultHandler defaultHandler;
    XML_UnparsedEntityDeclHandler unparsedEntityDeclHandler;
    XML_NotationDeclHandler notationDeclHandler;
    XML_StartNamespaceDeclHandler startNamespaceDeclHandler;
    XML_EndNamespaceDeclHandler endNamespaceDeclHandler;
    XML_NotStandaloneHandler notStandaloneHandler;
    XML_ExternalEntityRefHandler externalEntityRefHandler;
    XML_Parser externalEntityRefHandlerArg;
    XML_EntityRefHandler entityRefHandler;
    XML_UnknownEncodingHandler unknownEncodingHandler;
    const ENCODING* encoding;
    INIT_ENCODING initEncoding;
    const ENCODING* internalEncoding;  // replacement texts: UTF-8, line breaks normalised
    XML_Char* protocolEncodingName;    // malloc'ed copy, or null
    int ns;
    void* unknownEncodingMem;
    void* unknownEncodingData;
    void* unknownEncodingHandlerData;
    void (*unknownEncodingRelease)(void*);
    PROLOG_STATE prologState;
    Processor* processor;
    XML_Error errorCode;
    const char* eventPtr;
    const char* eventEndPtr;
    const char* positionPtr;
    OPEN_INTERNAL_ENTITY* openInternalEntities;
    int defaultExpandInternalEntities;
    int tagLevel;
    ENTITY* declEntity;
    const XML_Char* declNotationName;
    const XML_Char* declNotationPublicId;
    ELEMENT_TYPE* declElementType;
    ATTRIBUTE_ID* declAttributeId;
    char declAttributeIsCdata;
    DTD dtd;
    TAG* tagStack;
    TAG* freeTagList;
    BINDING* inheritedBindings;
    BINDING* freeBindingList;
    size_t attsSize;
    int nSpecifiedAtts;
    ATTRIBUTE* atts;
    // The start tag the content scanner has just accepted, its name's end and
    // the count of the attributes it put into atts; null when there is none
    // (storeAtts takes the attributes once).
    const char* scannedTag;
    const char* scannedNameEnd;
    size_t scannedAtts;
    // The name/value array handed to the start-element handler: room for
    // 2 * attsSize entries and the closing null.
    const XML_Char** appAtts;
    POSITION position;
    STRING_POOL tempPool;
    STRING_POOL temp2Pool;
    char* groupConnector;
    size_t groupSize;
    int hadExternalDoctype;
    XML_Char namespaceSeparator;
    int isExternalEntity;  // a CDATA section that closes returns to entity content
    // Entity expansion: nesting of replacement texts now, and bytes of
    // replacement text expanded so far.
    int entityDepth;
    uint64_t expandedBytes;
};

// Processors (the state machine of what the next input goes to).
XML_Error prologInitProcessor(XML_Parser parser, const char* s, const char* end,
                              const char** nextPtr);
XML_Error prologProcessor(XML_Parser parser, const char* s, const char* end, const char** nextPtr);
XML_Error contentProcessor(XML_Parser parser, const char* s, const char* end, const char** nextPtr);
XML_Error cdataSectionProcessor(XML_Parser parser, const char* s, const char* end,
                                const char** nextPtr);
XML_Error epilogProcessor(XML_Parser parser, const char* s, const char* end, const char** nextPtr);
XML_Error externalEntityInitProcessor(XML_Parser parser, const char* s, const char* end,
                                      const char** nextPtr);
XML_Error externalEntityContentProcessor(XML_Parser parser, const char* s, const char* end,
                                         const char** nextPtr);

// Content.
XML_Error doContent(XML_Parser parser, int startTagLevel, const ENCODING* enc, const char* s,
                    const char* end, const char** nextPtr);
XML_Error storeAtts(XML_Parser parser, const ENCODING* enc, const char* attStr,
                    const char* attEnd, TAG_NAME* tagNamePtr, BINDING** bindingsPtr);
XML_Error storeAttributeValue(XML_Parser parser, const ENCODING* enc, int isCdata, const char* ptr,
                              const char* end, STRING_POOL* pool);
// Ends the scope of the bindings of one start tag, reporting each to the
// end namespace handler when report is set.
void endBindings(XML_Parser parser, BINDING* bindings, bool report);

// Prolog and declarations.
XML_Error processXmlDecl(XML_Parser parser, int isGeneralTextEntity, const char* s,
                         const char* next);
ATTRIBUTE_ID* getAttributeId(XML_Parser parser, const ENCODING* enc, const char* start,
                             const char* end);
int setElementTypePrefix(XML_Parser parser, ELEMENT_TYPE* elementType);

// Namespaces and the context text of external entity parsers.
int addBinding(XML_Parser parser, PREFIX* prefix, const ATTRIBUTE_ID* attId, const XML_Char* uri,
               BINDING** bindingsPtr);
const XML_Char* getContext(XML_Parser parser);
int setContext(XML_Parser parser, const XML_Char* context);

// Reports to handlers.
int reportProcessingInstruction(XML_Parser parser, const ENCODING* enc, const char* start,
                                const char* end);
int reportComment(XML_Parser parser, const ENCODING* enc, const char* start, const char* end);
void reportDefault(XML_Parser parser, const ENCODING* enc, const char* start, const char* end);
// Character data of a token, converted through dataBuf when enc is not UTF-8.
void reportCharacterData(XML_Parser parser, const ENCODING* enc, const char* start,
                         const char* end);
void normalizeLines(XML_Char* s);

// Entity expansion bounds and the entity-reference hook.
// False when expanding len more bytes of replacement text one level deeper
// would pass the depth or the total-size bound.
bool mayExpand(XML_Parser parser, size_t len);
// What to do with a hook's text: use it as it stands (parse false) or parse
// it in place of the reference.
typedef XML_Error HookTextFn(XML_Parser parser, void* context, bool parse, const XML_Char* text,
                             size_t len);
// Asks the hook about the reference named [nameStart, nameEnd) (the name is
// kept in namePool during the call). *handled is false when the parser's own
// handling is to follow. Texts that are not well-formed UTF-8 fail with
// XML_ERROR_INVALID_TOKEN; the texts the parser owns are freed here.
XML_Error askEntityRefHook(XML_Parser parser, int isInAttrValue, STRING_POOL* namePool,
                           const ENCODING* enc, const char* nameStart, const char* nameEnd,
                           HookTextFn* use, void* context, bool* handled);

// The event pointers of a pass over enc: the parser's own for its input, the
// innermost replacement text's otherwise.
inline const char** eventPtrOf(XML_Parser parser, const ENCODING* enc) {
    return enc == parser->encoding ? &parser->eventPtr
                                   : &parser->openInternalEntities->internalEventPtr;
}
inline const char** eventEndPtrOf(XML_Parser parser, const ENCODING* enc) {
    return enc == parser->encoding ? &parser->eventEndPtr
                                   : &parser->openInternalEntities->internalEventEndPtr;
}
