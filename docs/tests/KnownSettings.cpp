// Prints every setting name the program reads, one a line: the names its
// warning of unknown settings knows.
#include <cstdio>

#include "tracker/trklib/TrkSettingNames.h"

int main() {
    for (const std::string& name : trknames::KnownSettingNames()) std::printf("%s\n", name.c_str());
    return 0;
}
