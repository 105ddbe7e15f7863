#pragma once
// Event-driven (push) XML 1.0 parser, non-validating.
//
// The caller creates a parser, registers handlers, feeds the document in any
// number of pieces (XML_Parse, or XML_GetBuffer and XML_ParseBuffer) with the
// last call marked final, reads the result and frees the parser. All text
// handed to handlers is UTF-8, zero-terminated unless a length is passed, and
// valid only during the call.
//
// The parser never reads anything by itself: no external DTD subset, no
// external entity, no parameter entity. Internal entity expansion is bounded
// in depth and in total size; beyond either bound the parse fails with
// XML_ERROR_RECURSIVE_ENTITY_REF. At most 10,000 elements may be open at
// once; a deeper start tag fails with XML_ERROR_NO_MEMORY. After a failure
// the parser keeps its error code and refuses further input.

#include <cstddef>

typedef char XML_Char;
typedef char XML_LChar;

struct XML_ParserStruct;
// Opaque handle; the caller's user data can be read back through
// XML_GetUserData.
typedef XML_ParserStruct* XML_Parser;

// Failure codes. A parse can also fail with any positive value that the
// entity-reference hook answers, so the type holds any int.
enum XML_Error : int {
    XML_ERROR_NONE = 0,
    XML_ERROR_NO_MEMORY = 1,
    XML_ERROR_SYNTAX = 2,
    XML_ERROR_NO_ELEMENTS = 3,
    XML_ERROR_INVALID_TOKEN = 4,
    XML_ERROR_UNCLOSED_TOKEN = 5,  // final input ends inside a token
    XML_ERROR_PARTIAL_CHAR = 6,    // final input ends inside a multi-byte character
    XML_ERROR_TAG_MISMATCH = 7,
    XML_ERROR_DUPLICATE_ATTRIBUTE = 8,
    XML_ERROR_JUNK_AFTER_DOC_ELEMENT = 9,
    XML_ERROR_PARAM_ENTITY_REF = 10,
    XML_ERROR_UNDEFINED_ENTITY = 11,
    XML_ERROR_RECURSIVE_ENTITY_REF = 12,  // also: expansion beyond its depth or size bound
    XML_ERROR_ASYNC_ENTITY = 13,
    XML_ERROR_BAD_CHAR_REF = 14,
    XML_ERROR_BINARY_ENTITY_REF = 15,
    XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF = 16,
    XML_ERROR_MISPLACED_XML_PI = 17,
    XML_ERROR_UNKNOWN_ENCODING = 18,
    XML_ERROR_INCORRECT_ENCODING = 19,
    XML_ERROR_UNCLOSED_CDATA_SECTION = 20,
    XML_ERROR_EXTERNAL_ENTITY_HANDLING = 21,
    XML_ERROR_NOT_STANDALONE = 22
};

// Filled by an unknown-encoding handler. map: per first byte, the scalar
// value it stands for, -1 for a byte that cannot begin a character, -2, -3,
// -4 for the first byte of a 2-, 3- or 4-byte sequence. convert returns the
// scalar value of a multi-byte sequence; release (optional) is called with
// data when the parser is done. The parser owns nothing in the record.
struct XML_Encoding {
    int map[256];
    void* data;
    int (*convert)(void* data, const char* s);
    void (*release)(void* data);
};

// Handlers. Unless stated, the first argument is the user data (or the
// handle after XML_UseParserAsHandlerArg).

// atts alternates names and values and ends with a null entry.
typedef void (*XML_StartElementHandler)(void* userData, const XML_Char* name,
                                        const XML_Char** atts);
typedef void (*XML_EndElementHandler)(void* userData, const XML_Char* name);
// s is not zero-terminated; one run of text may arrive in several calls.
typedef void (*XML_CharacterDataHandler)(void* userData, const XML_Char* s, int len);
typedef void (*XML_ProcessingInstructionHandler)(void* userData, const XML_Char* target,
                                                 const XML_Char* data);
typedef void (*XML_CommentHandler)(void* userData, const XML_Char* data);
typedef void (*XML_StartCdataSectionHandler)(void* userData);
typedef void (*XML_EndCdataSectionHandler)(void* userData);
// Markup or text no other handler takes, as it stands in the input.
typedef void (*XML_DefaultHandler)(void* userData, const XML_Char* s, int len);
typedef void (*XML_UnparsedEntityDeclHandler)(void* userData, const XML_Char* entityName,
                                              const XML_Char* base, const XML_Char* systemId,
                                              const XML_Char* publicId,
                                              const XML_Char* notationName);
// systemId or publicId may be null.
typedef void (*XML_NotationDeclHandler)(void* userData, const XML_Char* notationName,
                                        const XML_Char* base, const XML_Char* systemId,
                                        const XML_Char* publicId);
// prefix is null for the default namespace; uri is null when the default
// namespace is reset to none.
typedef void (*XML_StartNamespaceDeclHandler)(void* userData, const XML_Char* prefix,
                                              const XML_Char* uri);
typedef void (*XML_EndNamespaceDeclHandler)(void* userData, const XML_Char* prefix);
// 0 stops the parse with XML_ERROR_NOT_STANDALONE.
typedef int (*XML_NotStandaloneHandler)(void* userData);
// A reference in content to an external parsed entity; the first argument
// is the handle. 0 stops the parse with XML_ERROR_EXTERNAL_ENTITY_HANDLING.
typedef int (*XML_ExternalEntityRefHandler)(XML_Parser parser, const XML_Char* context,
                                            const XML_Char* base, const XML_Char* systemId,
                                            const XML_Char* publicId);
// The entity-reference hook, asked first about every general entity
// reference (the first argument is always the handle). name is the entity
// name, valid during the call; *value is null and *length 0 on entry.
// Result > 0: the parse fails with that code (the text is not touched).
// Result 0: the text is used as it stands (character data, or appended to
// the attribute value). Result < 0 with *length > 0: the text is parsed in
// place of the reference. Result < 0 with *length <= 0: the parser's own
// handling follows. For results <= 0 the text belongs to the parser, which
// frees it with free(), unless *value is name itself; so it must come from
// malloc or be the name.
typedef int (*XML_EntityRefHandler)(XML_Parser parser, int is_in_attr_value, const XML_Char* name,
                                    XML_Char** value, int* length);
// Non-zero means info was filled.
typedef int (*XML_UnknownEncodingHandler)(void* encodingHandlerData, const XML_Char* name,
                                          XML_Encoding* info);

// Creation and destruction. The creation functions return null when memory
// runs out. encodingName forces the input encoding (null: detected).
XML_Parser XML_ParserCreate(const XML_Char* encodingName);
// With namespace processing: names are reported as namespace name, nsSep
// and local part (nsSep 0 puts nothing between them).
XML_Parser XML_ParserCreateNS(const XML_Char* encodingName, XML_Char nsSep);
// A parser for an external entity referred to in oldParser's content;
// context is the text oldParser passed to its external entity handler.
XML_Parser XML_ExternalEntityParserCreate(XML_Parser oldParser, const XML_Char* context,
                                          const XML_Char* encodingName);
void XML_ParserFree(XML_Parser parser);
// Effective only before the first input; 0 when the copy cannot be stored.
int XML_SetEncoding(XML_Parser parser, const XML_Char* encodingName);

void XML_SetUserData(XML_Parser parser, void* userData);
void* XML_GetUserData(XML_Parser parser);
void XML_UseParserAsHandlerArg(XML_Parser parser);
// A copy is kept; 0 when it cannot be stored. Null clears it.
int XML_SetBase(XML_Parser parser, const XML_Char* base);
const XML_Char* XML_GetBase(XML_Parser parser);
// Inside a start-element handler: the number of atts entries (names and
// values counted separately) written in the start tag; later entries are
// defaults from attribute-list declarations.
int XML_GetSpecifiedAttributeCount(XML_Parser parser);

void XML_SetElementHandler(XML_Parser parser, XML_StartElementHandler start,
                           XML_EndElementHandler end);
void XML_SetCharacterDataHandler(XML_Parser parser, XML_CharacterDataHandler handler);
void XML_SetProcessingInstructionHandler(XML_Parser parser,
                                         XML_ProcessingInstructionHandler handler);
void XML_SetCommentHandler(XML_Parser parser, XML_CommentHandler handler);
void XML_SetCdataSectionHandler(XML_Parser parser, XML_StartCdataSectionHandler start,
                                XML_EndCdataSectionHandler end);
// Internal entity references in content then reach the default handler
// unexpanded.
void XML_SetDefaultHandler(XML_Parser parser, XML_DefaultHandler handler);
// Internal entities are still expanded.
void XML_SetDefaultHandlerExpand(XML_Parser parser, XML_DefaultHandler handler);
void XML_SetUnparsedEntityDeclHandler(XML_Parser parser, XML_UnparsedEntityDeclHandler handler);
void XML_SetNotationDeclHandler(XML_Parser parser, XML_NotationDeclHandler handler);
void XML_SetNamespaceDeclHandler(XML_Parser parser, XML_StartNamespaceDeclHandler start,
                                 XML_EndNamespaceDeclHandler end);
void XML_SetNotStandaloneHandler(XML_Parser parser, XML_NotStandaloneHandler handler);
void XML_SetExternalEntityRefHandler(XML_Parser parser, XML_ExternalEntityRefHandler handler);
void XML_SetEntityRefHandler(XML_Parser parser, XML_EntityRefHandler handler);
void XML_SetUnknownEncodingHandler(XML_Parser parser, XML_UnknownEncodingHandler handler,
                                   void* encodingHandlerData);

// Feeding input: 1 on success, 0 on failure (then see XML_GetErrorCode).
// isFinal non-zero says no more input follows. The bytes need not stay
// valid after the call.
int XML_Parse(XML_Parser parser, const char* s, int len, int isFinal);
// Room for at least len bytes in the parser's own buffer, or null (memory:
// code 1 is recorded; also null after a failure).
void* XML_GetBuffer(XML_Parser parser, int len);
// Parses len bytes written into the room from XML_GetBuffer.
int XML_ParseBuffer(XML_Parser parser, int len, int isFinal);

XML_Error XML_GetErrorCode(XML_Parser parser);
// The text of a code from 1 to 22; null for any other.
const XML_LChar* XML_ErrorString(int code);
// Position of the current event (inside a handler) or of the failure: line
// from 1, column from 0, byte offset from the start of the input (-1 when
// there is none) and byte count of the event (0 when none).
int XML_GetCurrentLineNumber(XML_Parser parser);
int XML_GetCurrentColumnNumber(XML_Parser parser);
long XML_GetCurrentByteIndex(XML_Parser parser);
int XML_GetCurrentByteCount(XML_Parser parser);
// From inside a handler: passes the text of the current event to the
// default handler.
void XML_DefaultCurrent(XML_Parser parser);
