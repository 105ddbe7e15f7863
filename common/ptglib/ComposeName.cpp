#include "common/ptglib/ComposeName.h"

#include <cstring>

#include "common/cmnlib/assert.h"

namespace {

// Writes the joined path into out_p; the length of the directory part
// (with its '/') through seg_r. False when it does not fit.
bool joinInto(const char* dir_p, const char* name_p, char* out_p, size_t out_size, size_t& seg_r) {
    size_t dir_len = strlen(dir_p);
    size_t slash = dir_len > 0 && dir_p[dir_len - 1] != '/' ? 1 : 0;
    size_t name_len = strlen(name_p);
    if (dir_len + slash + name_len + 1 > out_size) {
        if (out_p != dir_p && out_size > 0) out_p[0] = '\0';
        return false;
    }
    if (out_p != dir_p) memmove(out_p, dir_p, dir_len);
    if (slash != 0) out_p[dir_len] = '/';
    memmove(out_p + dir_len + slash, name_p, name_len + 1);
    seg_r = dir_len + slash;
    return true;
}

bool argumentsGiven(const void* dir_p, const void* name_p, const void* out_p) {
    if (dir_p != nullptr && name_p != nullptr && out_p != nullptr) return true;
    CMN_ASSERT_MSG(false, "0");
    return false;
}

}  // namespace

char* ComposeName(const char* dir_p, const char* name_p, char* out_p, size_t out_size) {
    if (!argumentsGiven(dir_p, name_p, out_p)) return nullptr;
    size_t seg = 0;
    return joinInto(dir_p, name_p, out_p, out_size, seg) ? out_p : nullptr;
}

char* ComposeName(char* dir_p, size_t dir_size, const char* name_p) {
    return ComposeName(dir_p, name_p, dir_p, dir_size);
}

char* ComposeDir(char* dir_p, const char* dir_seg_p, char* out_p, size_t out_size) {
    char* target_p = out_p != nullptr ? out_p : dir_p;
    if (!argumentsGiven(dir_p, dir_seg_p, target_p)) return nullptr;
    size_t seg = 0;
    if (!joinInto(dir_p, dir_seg_p, target_p, out_size, seg)) return nullptr;
    size_t end = strlen(target_p);
    while (end > seg + 1 && target_p[end - 1] == '/') --end;
    target_p[end] = '\0';
    return target_p;
}
