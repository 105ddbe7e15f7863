#include "common/xmlbind/XmlSaveFile.h"

#include <sys/stat.h>

#include <string>

#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"
#include "common/string/api/UTF8C.h"
#include "common/xmlbind/XmlReplacementFileC.h"
#include "common/xmlbind/XmlStdioOutputStreamC.h"

namespace {

ErrorT save(const FileNameC* file, XmlDocumentI* doc, void (*beforeCommit)(void*), void* context,
            bool replaceName, struct stat* written = nullptr) {
    if (file == nullptr || doc == nullptr) {
        CMN_ASSERT_MSG(file != nullptr, "file != 0");
        CMN_ASSERT_MSG(doc != nullptr, "doc_p != 0");
        return c_errNoOutPointer;
    }
    const UTF8C path(file->getPath());
    XmlReplacementFileC out(std::string(reinterpret_cast<const char*>(path.value()), path.bytes()), replaceName);
    if (out.status() != 0) {
        return out.status();
    }
    ErrorT err = 0;
    {
        XmlStdioOutputStreamC writer(out.stream());
        err = writer.saveObject(doc);
        writer.finish();
        if (err == 0) {
            err = writer.error;
        }
    }
    if (err != 0) return err;
    if (beforeCommit != nullptr) beforeCommit(context);
    err = out.commit();
    if (err == 0 && written != nullptr) *written = out.written();
    return err;
}

}  // namespace

ErrorT XmlSaveFile(const FileNameC* file, XmlDocumentI* doc) { return save(file, doc, nullptr, nullptr, false); }

ErrorT XmlSaveFile(const FileNameC* file, XmlDocumentI* doc, void (*beforeCommit)(void*), void* context) {
    return save(file, doc, beforeCommit, context, false);
}

ErrorT XmlSaveFileReplacingName(const FileNameC* file, XmlDocumentI* doc) {
    return save(file, doc, nullptr, nullptr, true);
}

ErrorT XmlSaveFileReplacingName(const FileNameC* file, XmlDocumentI* doc, struct stat* p_Written) {
    return save(file, doc, nullptr, nullptr, true, p_Written);
}
