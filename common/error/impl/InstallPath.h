// Where the installation's catalogue file is looked for.
#pragma once

#include "common/string/api/StringC.h"

// The installation's lib folder with a trailing '/' ("InstallDir" of the
// product's machine key followed by "/lib/"), or the empty text when the
// configuration names none: the catalogue is then looked for in the working
// directory.
// InstallPath.cpp holds this function alone: the error tests link their own
// definition in its place.
StringC GetRegInstallPath();
