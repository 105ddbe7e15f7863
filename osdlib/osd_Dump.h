// A text form of a whole description, for the dump driver, the tests and
// the fuzz target: the package's values one per line, then one line per
// node (its kind and every getter's answer), indented by depth.
#pragma once

#include <string>

class osd_DocumentI;

std::string osd_DumpDocument(const osd_DocumentI& p_oDocument);
