#include "common/string/api/StringArrayArrayC.h"

void StringArrayArrayC::destroy(void* element) { delete static_cast<StringArrayC*>(element); }
