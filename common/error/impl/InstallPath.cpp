#include "common/error/impl/InstallPath.h"

StringC GetRegInstallPath() { return StringC(); }
