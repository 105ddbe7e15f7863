#pragma once
// Encoding records of the tokenizer: the built-in records, detection of an
// entity's encoding from its first bytes, the XML and text declaration, and
// records built at run time from a byte map.

#include <cstddef>

#include "common/xmlparse/XmlTok.h"

// The start-up record. Prepared by XmlInitEncoding, it detects the encoding on
// the first scan of an entity (prolog or content scanner only), writes the
// detected record through encPtr and hands the first token back. No other
// operation of initEnc may be used before that first scan.
struct INIT_ENCODING {
    ENCODING initEnc;
    const ENCODING** encPtr;  // the parser's place for its current record
    int declaredIndex;        // encoding named by the caller (internal index)
};

// 0 when name is not a recognised encoding name (p untouched); else 1 with p
// prepared and *encPtr pointing at it. A null name means none was given.
// Recognised names, in any ASCII case: ISO-8859-1, US-ASCII, UTF-8, UTF-16,
// UTF-16BE, UTF-16LE.
int XmlInitEncoding(INIT_ENCODING* p, const ENCODING** encPtr, const char* name);
int XmlInitEncodingNS(INIT_ENCODING* p, const ENCODING** encPtr, const char* name);

// Parses an XML_TOKEN_XML_DECL token [ptr, end). isGeneralTextEntity is 1 for
// the text declaration of an external entity. Returns 1 when well-formed,
// filling the out-pointers given (each but badPtr may be null; *encoding is
// null for an encoding name the tokenizer does not know; *standalone is 1 for
// "yes", 0 for "no" and untouched when absent); 0 with *badPtr at the
// offending position otherwise.
int XmlParseXmlDecl(int isGeneralTextEntity, const ENCODING* enc, const char* ptr, const char* end,
                    const char** badPtr, const char** versionPtr, const char** encodingName,
                    const ENCODING** encoding, int* standalone);
int XmlParseXmlDeclNS(int isGeneralTextEntity, const ENCODING* enc, const char* ptr,
                      const char* end, const char** badPtr, const char** versionPtr,
                      const char** encodingName, const ENCODING** encoding, int* standalone);

// Code point of the multi-byte character at p in a run-time encoding.
typedef int (*CONVERTER)(void* userData, const char* p);

// Bytes to reserve for a run-time encoding record.
size_t XmlSizeOfUnknownEncoding(void);

// Builds a run-time record in mem (XmlSizeOfUnknownEncoding() bytes, aligned
// for a pointer) from table: 256 entries, one per byte value, a code point
// for a byte that is a character by itself, -1 for a byte that cannot occur,
// -2, -3 or -4 for the first byte of a 2-, 3- or 4-byte character. Returns the
// record, or null when the map is rejected. convert is required when the map
// has multi-byte entries; the record keeps convert and userData.
ENCODING* XmlInitUnknownEncoding(void* mem, const int* table, CONVERTER convert, void* userData);
ENCODING* XmlInitUnknownEncodingNS(void* mem, const int* table, CONVERTER convert, void* userData);

// Records for text the parser has stored itself (line breaks normalised, so a
// CR there is white space): UTF-8, and UTF-16 in the machine's byte order.
const ENCODING* XmlGetUtf8InternalEncoding(void);
const ENCODING* XmlGetUtf8InternalEncodingNS(void);
const ENCODING* XmlGetUtf16InternalEncoding(void);
const ENCODING* XmlGetUtf16InternalEncodingNS(void);

// UTF-8 form of c into buf (room for 4 bytes): the number of bytes written,
// 0 for a negative value or one above 0x10FFFF.
int XmlUtf8Encode(int c, char* buf);
// UTF-16 form of charNum into buf (room for 2 units): 1 or 2 units, 0 for a
// negative value or one above 0x10FFFF.
int XmlUtf16Encode(int charNum, unsigned short* buf);
