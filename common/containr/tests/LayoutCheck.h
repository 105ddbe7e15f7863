// Kept for the tests of other folders that still include it from here; the
// macro lives in common/testsupport/LayoutCheck.h.
#pragma once

#include "common/testsupport/LayoutCheck.h"
