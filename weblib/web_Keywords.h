// Keywords of the deployment agent's catalogue files: the index vocabulary,
// kept in one place.
#pragma once

#include "weblib/WebKeywords.h"
