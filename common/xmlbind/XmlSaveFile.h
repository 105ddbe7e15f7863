// XmlSaveFile: writes a bound document as an XML file.
#pragma once

#include "common/error/api/ErrorTypes.h"

class FileNameC;
class XmlDocumentI;

// Writes doc to file, replacing its contents: UTF-8, the XML declaration,
// the document type declaration, an empty line and the indented root
// element. The text goes to a new file beside the target, which is flushed,
// synced and closed with every result checked and then renamed over the
// target; on any failure the target stays as it was and the new file is
// removed. Returns 0, the writer's failure, or 0xE0000000 | errno. A null
// argument is a broken invariant (0x80000009 when the process goes on).
ErrorT XmlSaveFile(const FileNameC* file, XmlDocumentI* doc);
// The same, calling beforeCommit(context) once the whole text is written to
// the new file and before it is synced and renamed (null: no call).
ErrorT XmlSaveFile(const FileNameC* file, XmlDocumentI* doc, void (*beforeCommit)(void*),
                   void* context);
// The same, where whatever lies at file's name (a link, a pipe, a device)
// is replaced by the rename, never opened or followed: for files written
// where another user may have put something at the name first.
ErrorT XmlSaveFileReplacingName(const FileNameC* file, XmlDocumentI* doc);
// The same; on success p_Written receives the status of the file renamed
// over the name (its device and inode), so that a later reader can tell it
// from whatever was put at the name afterwards.
ErrorT XmlSaveFileReplacingName(const FileNameC* file, XmlDocumentI* doc, struct stat* p_Written);
