// The messages of the validating parser. Each has its code (0 for the few
// without one), its default record for a string manager (severity "e",
// positional arguments) and the English text formed
// without an interaction manager (printf-style conversions).
#pragma once

#include <cstddef>
#include <string>

#include "common/error/api/MessageTableC.h"

class ngi_InteractionManagerI;

struct XmlMessageT {
    unsigned long code;
    const char* record;  // MESSAGE_RECORD("e", text); the bare text when code is 0
    const char* plain;
};

// One message argument: a number (also taken by %c as a character) or a text.
struct XmlArgT {
    XmlArgT(int v) : kind('d'), i(v), s(nullptr) {}
    XmlArgT(const char* v) : kind('s'), i(0), s(v) {}
    char kind;
    long i;
    const char* s;
};

// Forms a catalogued message through an interaction manager's string
// manager (catalogue text, else the record's text, arguments filled in).
// Installed by the code that provides interaction managers; until one is,
// messages for a manager are formed from their default records here.
using xml_ManagerFormerT = std::string (*)(ngi_InteractionManagerI* manager, unsigned long code,
                                           const char* record, const XmlArgT* args, size_t n);
void xml_SetManagerFormer(xml_ManagerFormerT former);
xml_ManagerFormerT xml_GetManagerFormer();

// Formats text with %s, %d, %c, %S, their positional forms (%1$s) and %%.
// A missing argument formats as nothing.
std::string xml_FormatMessage(const char* text, const XmlArgT* args, size_t n);


namespace xmlmsg {
extern const XmlMessageT IllegalCharInString;      // 0xE0770002
extern const XmlMessageT NotationDeclared;         // 0xE0770003
extern const XmlMessageT UnknownDtdKeyword;        // 0xE0770004
extern const XmlMessageT UnknownTokenInTag;        // 0xE0770005
extern const XmlMessageT CommentStart;             // 0xE0770006
extern const XmlMessageT EntityUsage;              // 0xE0770007
extern const XmlMessageT BadNameChar;              // 0xE0770008
extern const XmlMessageT EntityRefSyntax;          // 0xE0770009
extern const XmlMessageT EntityDefined;            // 0xE077000A
extern const XmlMessageT MissingEntity;            // 0xE077000B
extern const XmlMessageT Expected;                 // 0xE077000C
extern const XmlMessageT ExpectedGt;               // 0xE077000E
extern const XmlMessageT ExpectedGtDoctype;        // 0xE077000E after a DOCTYPE
extern const XmlMessageT ExpectedGtGot;            // 0xE077000F
extern const XmlMessageT ExpectedTagEnd;           // 0xE0770010
extern const XmlMessageT ExpectedEntityName;       // 0xE0770011
extern const XmlMessageT ElementDeclared;          // 0xE0770012
extern const XmlMessageT ElementNotDeclared;       // 0xE0770013
extern const XmlMessageT ContentMismatch;          // 0xE0770014
extern const XmlMessageT CloseTagMismatch;         // 0xE0770015
extern const XmlMessageT BadContentToken;          // 0xE0770016
extern const XmlMessageT CharRefSyntax;            // 0xE0770017
extern const XmlMessageT UnterminatedString;       // 0xE0770018
extern const XmlMessageT ExpectedPIEnd;            // 0xE0770019
extern const XmlMessageT ExpectedStringOrSystem;   // 0xE077001A
extern const XmlMessageT SystemOrPublic;           // 0xE077001B
extern const XmlMessageT ExpectedElementName;      // 0xE077001C
extern const XmlMessageT EntityNotFound;           // 0xE0770032
extern const XmlMessageT IdUsed;                   // 0xE0770033
extern const XmlMessageT AttributeValueMismatch;   // 0xE0770034
extern const XmlMessageT IdNotFound;               // 0xE0770035
extern const XmlMessageT IllegalModelToken;        // 0xE077004B
extern const XmlMessageT UnknownElementInContent;  // 0xE077004C
extern const XmlMessageT InvalidElementInContent;  // 0xE077004D
extern const XmlMessageT UnknownElementDeclToken;  // 0xE0770064
extern const XmlMessageT NotationNotDeclared;      // 0xE0770065
extern const XmlMessageT UnknownAttlistToken;      // 0xE0770066
extern const XmlMessageT ExpectedDefault;          // 0xE0770067
extern const XmlMessageT IllegalAttributeName;     // 0xE0770068
extern const XmlMessageT ExpectedNameOrParen;      // no code
extern const XmlMessageT ExpectedParen;            // no code
extern const XmlMessageT ExpectedBracket;          // no code
extern const XmlMessageT ModelTooLarge;            // no code
extern const XmlMessageT LimitReached;             // no code
}  // namespace xmlmsg
