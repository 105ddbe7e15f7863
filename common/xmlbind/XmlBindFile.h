// XmlBindFile: reads an XML file into the objects of a document-type handler.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"

class FileNameC;
class XmlDocTypeHandlerI;
class XmlDocumentI;

// Reads the whole file in blocks of 1024 bytes through an XmlBinderC (a
// leading EF BB BF or EF BF BE is skipped) and on success stores the new
// document, which then belongs to the caller, through doc. line and column
// may be null; they receive 0, and after a failure the parser's position.
// On failure *doc is left as it was. Results: 0; 0xE0000000 | errno when
// the file cannot be opened or read (EINVAL for one that is no regular
// file: a pipe or a device is never waited on); 0xE0CD0000 + the parser's code; the
// failure of the handler or of a node; 0x80000009 for a null file or doc
// (a broken invariant).
ErrorT XmlBindFile(const FileNameC* file, XmlDocTypeHandlerI* handler, BooleanT expand,
                   XmlDocumentI** doc, long* line, long* column);

// XmlBindFile of a file the caller has opened and judged: p_Fd, a
// blocking descriptor read from where it stands, stays the caller's to
// close. 0x80000009 for a negative p_Fd or a null doc.
ErrorT XmlBindDescriptor(int p_Fd, XmlDocTypeHandlerI* handler, BooleanT expand, XmlDocumentI** doc, long* line,
                         long* column);
