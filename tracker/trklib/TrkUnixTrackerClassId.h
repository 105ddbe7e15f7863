// The class id of the program's own tracker, the Unix tracker: main binds the
// names "Tracker" and "TrackerDefault" to it.
#pragma once

#include "common/comlib/JEXGUID.h"

// {ECC92378-6911-4E9A-912F-FC9CF0796D4E}
inline constexpr JEXGUID CLSID_TrkUnixTracker = {
    0xECC92378, 0x6911, 0x4E9A, {0x91, 0x2F, 0xFC, 0x9C, 0xF0, 0x79, 0x6D, 0x4E}};
