// An array of file names, as the file service and the listers hand them out.
#pragma once

#include "common/containr/ObjArrayC.h"
#include "common/file/FileNameC.h"

// With delete_contents the array owns its names and deletes them when it is
// destroyed. destroy(i) and destroyAll() always delete; clear() only empties
// the array and frees its storage.
//
// Slot order after the two destructor slots: clear, destroy(void*), resize
// (that of BlobArrayC), sort(), sort(compare, closure).
class FileNameArrayC : public ObjArrayC {
public:
    explicit FileNameArrayC(BooleanT delete_contents);
    ~FileNameArrayC() override;

    // Deletes the FileNameC at object.
    void destroy(void* object) override;
    using ObjArrayC::destroy;
    // By compareTo: the full texts in byte order.
    virtual void sort();
    // By compare(closure, a, b): negative, zero or positive.
    virtual void sort(int (*compare)(void* closure, const FileNameC* a, const FileNameC* b),
                      void* closure);
    using ObjArrayC::sort;

    FileNameC* operator[](size_t i) const {
        return static_cast<FileNameC*>(ObjArrayC::operator[](i));
    }
    // The array takes the name over when it owns its contents.
    void add(FileNameC* name) { ObjArrayC::add(name); }
    void add(size_t i, FileNameC* name) { ObjArrayC::add(i, name); }

    BooleanT delete_contents;
};
