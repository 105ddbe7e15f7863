#pragma once
// Generated inputs for the parser benchmarks, and the same runs through
// libexpat (in its own translation unit, whose header clashes with ours).

#include <string>
#include <vector>

namespace xmlbench {

// An inventory-like document of about size bytes: Package elements with
// attributes and Property children, some text and entity references.
std::string inventoryDocument(size_t size);
// count small documents of about size bytes each.
std::vector<std::string> smallDocuments(size_t count, size_t size);

// libexpat with no-op element and character data handlers, fed in pieces
// of block bytes (0: whole); true when the document is well-formed.
bool expatParse(const std::string& doc, size_t block);

}  // namespace xmlbench
