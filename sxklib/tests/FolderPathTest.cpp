// Folder paths normalised before their folders are made.
#include <gtest/gtest.h>

#include "sxklib/SxkFolderPath.h"

namespace {

TEST(FolderPathTest, DotsAndEmptyComponents) {
    struct CaseT {
        const char* path;
        bool root;
        const char* folder;
    } cases[] = {
        {"/x/a/../b", false, "/x/b"}, {"/x/./b", false, "/x/b"},   {"/x//b/", false, "/x/b"},
        {"x/./b", false, "x/b"},      {"/x/../..", false, "/"},    {"../../x", false, "x"},
        {"", false, ""},              {"/", false, "/"},           {".", false, ""},
        {"//srv/up", false, "/srv/up"},
        // FTP: a leading "//" names the server's root and stays; interior
        // empty components drop.
        {"//srv/a/../up", true, "//srv/up"}, {"//srv//up/.", true, "//srv/up"}, {"//..", true, "//"},
        {"///srv", true, "//srv"},           {"/up//in", true, "/up/in"},       {"/a/b/", true, "/a/b"},
    };
    for (const CaseT& c : cases) EXPECT_EQ(c.folder, SxkNormalFolder(c.path, c.root)) << c.path;
}

TEST(FolderPathTest, AFileKeepsItsName) {
    struct CaseT {
        const char* path;
        bool root;
        const char* file;
    } cases[] = {
        {"/x/a/../b/f.sxi", false, "/x/b/f.sxi"}, {"/x/../f", false, "/f"}, {"f", false, "f"},
        {"./f", false, "f"},                      {"//srv/./f", true, "//srv/f"}, {"//a/../f", true, "//f"},
    };
    for (const CaseT& c : cases) EXPECT_EQ(c.file, SxkNormalFilePath(c.path, c.root)) << c.path;
}

}  // namespace
