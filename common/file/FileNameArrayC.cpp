#include "common/file/FileNameArrayC.h"

namespace {

int byPath(void*, const void* a, const void* b) {
    return static_cast<const FileNameC*>(a)->compareTo(static_cast<const FileNameC*>(b));
}

struct CallerCompareT {
    int (*compare)(void* closure, const FileNameC* a, const FileNameC* b);
    void* closure;
};

int byCaller(void* closure, const void* a, const void* b) {
    const CallerCompareT* caller = static_cast<const CallerCompareT*>(closure);
    return caller->compare(caller->closure, static_cast<const FileNameC*>(a),
                           static_cast<const FileNameC*>(b));
}

}  // namespace

FileNameArrayC::FileNameArrayC(BooleanT p_delete_contents) : delete_contents(p_delete_contents) {}

FileNameArrayC::~FileNameArrayC() {
    if (delete_contents) {
        destroyAll();
    }
}

void FileNameArrayC::destroy(void* object) { delete static_cast<FileNameC*>(object); }

void FileNameArrayC::sort() { ObjArrayC::sort(byPath, nullptr); }

void FileNameArrayC::sort(int (*compare)(void* closure, const FileNameC* a, const FileNameC* b),
                          void* closure) {
    CallerCompareT caller = {compare, closure};
    ObjArrayC::sort(byCaller, &caller);
}
