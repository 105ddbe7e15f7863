// XmlReaderC: feeds a file or an input stream to an XmlParserC in blocks of
// 4096 bytes.
#pragma once

#include "common/error/api/ErrorTypes.h"

class FileNameC;
class InputStreamC;
class XmlParserC;

// Results of both operations: 0 when the whole document parsed, the final
// call included (an empty, cut-off or unclosed document is a failure);
// 0xE0CD0000 | the parser's code (low 16 bits) when parsing failed; the
// code of a failed read (the last one recorded in the thread's error
// buffer, else 0xE0000005). Once they return, the parser's position must
// not be asked: its event pointers refer to the reader's block.
class XmlReaderC {
public:
    static ErrorT readStream(InputStreamC& stream, XmlParserC& parser);
    // Opens the file through the file service, shared for reading:
    // 0xE0CD0032 when it cannot be opened.
    static ErrorT readFile(FileNameC& file, XmlParserC& parser);
};

constexpr ErrorT c_errXmlParse = 0xE0CD0000;       // | the parser's code
constexpr ErrorT c_errXmlCannotOpen = 0xE0CD0032;  // the file cannot be opened
