// Kept for the tests of other folders that still include it from here; the
// helper lives in common/testsupport/SlotIndex.h.
#pragma once

#include "common/testsupport/SlotIndex.h"

using testsupport::vtableSlot;
