// Rules shared by the library's node classes.
#pragma once

#include "common/containr/ObjArrayC.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class XmlOutputStreamI;

namespace xmlnode {

// Text on a node with attributes: one blank (the white space between child
// elements, as the binder folds it) is accepted and dropped; anything else
// is c_errXmlTextNotAllowed.
ErrorT acceptBlank(const StringC& text);

// Each child of the array (XmlNodeI pointers) through saveObject, in order.
void saveChildren(const ObjArrayC& children, XmlOutputStreamI* out);

// removeChild of the classes with children: takes entry index out without
// deleting it; c_errBadArgument past the end.
ErrorT removeChild(ObjArrayC& children, size_t index);

}  // namespace xmlnode
