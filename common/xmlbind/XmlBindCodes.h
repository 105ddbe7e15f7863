// Result codes of the bound node classes, the binder and the writer (set 0x0CC).
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

constexpr ErrorT c_errXmlNoOpenElement = 0xE0CC0004;   // end tag with no open element
constexpr ErrorT c_errXmlAttrOnText = 0xE0CC0005;      // attribute on a text-only node
constexpr ErrorT c_errXmlChildOnLeaf = 0xE0CC0006;     // child on a node without children
constexpr ErrorT c_errXmlTextNotAllowed = 0xE0CC0007;  // text other than one blank
constexpr ErrorT c_errXmlNoSuchAttr = 0xE0CC0008;      // removing an absent attribute
constexpr ErrorT c_errXmlEntityRef = 0xE0CC0009;       // kept entity reference on a library node
constexpr ErrorT c_errXmlBadName = 0xE0CC000A;         // %1$S: not an XML name
constexpr ErrorT c_errXmlBadPublicId = 0xE0CC000B;     // %1$S: not a public identifier
constexpr ErrorT c_errXmlBadSystemId = 0xE0CC000C;     // %1$S: not a system identifier
constexpr ErrorT c_errXmlTooDeep = 0xE0CC000D;         // elements nested too deeply

// Deepest element nesting the binder reads and the writer writes.
constexpr int c_xmlMaxDepth = 1024;

// The default records of the codes above.
extern const MessageTableC c_xmlBindMessages;
