// sxk_FileIteratorC: the drive part of a path (never present on this platform).
#include <string>

#include "common/comlib/JexStringC.h"
#include "common/file/FileNameText.h"
#include "sxklib/sxk_FileIteratorC.h"
#include "sxklib/sxk_PathText.h"

// A UNC path's drive is its first two components, so //srv/share/dir gives //srv/share; a path
// with drive letter c gives c:. The output is assigned only in the two branches that return true.
BooleanT sxk_FileIteratorC::GetDriveName(const JexStringC& l_sPath, JexStringC& l_sDrive) {
    const FileNameC name = sxk::fileNameOf(l_sPath.c_str());
    if (name.isUNC() && name.numComponents() >= 2) {
        const std::string drive = "//" + filename::bytesOf(name.getComponent(0)) + "/" +
                                  filename::bytesOf(name.getComponent(1));
        l_sDrive = JexStringC(drive.c_str());
        return true;
    }
    if (name.Drive() != 0) {
        const char drive[] = {name.Drive(), ':', '\0'};
        l_sDrive = JexStringC(drive);
        return true;
    }
    return false;
}
