// Helpers shared by the file library's tests.
#pragma once

#include "common/testsupport/ErrBufFixture.h"
#include "common/testsupport/ErrorRecords.h"
#include "common/testsupport/StringText.h"

namespace filetest {

using testsupport::ErrBufFixture;
using testsupport::lastText;
using testsupport::recordedCodes;
using testsupport::s;
using testsupport::str;

}  // namespace filetest
