/*
 * Turns the kit's path bytes into text and file names, and text back into bytes, with UTF-8 in
 * both directions.
 */
#include "sxklib/sxk_PathText.h"

#include <cstring>

#include "common/file/FileNameText.h"

namespace sxk {

StringC textOf(const char* p_sPath) { return StringC(p_sPath, StringC::CC_UTF8); }

FileNameC fileNameOf(const char* p_sPath) { return FileNameC(textOf(p_sPath)); }

char* newBytesOf(const StringC& p_Text) {
    filename::Utf8ViewT bytes(p_Text);
    char* copy = new char[bytes.size() + 1];
    // The view is copied by its size, so the terminator is added by hand.
    std::memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    return copy;
}

}  // namespace sxk
