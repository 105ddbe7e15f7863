#include "xmllib/XmlMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xml_ManagerFormerT s_former = nullptr;

void appendArg(std::string& out, char conversion, const XmlArgT* arg) {
    if (arg == nullptr) return;
    char number[32];
    switch (conversion) {
        case 'c':
            if (arg->kind == 'd') {
                out += static_cast<char>(arg->i);
            } else if (arg->s != nullptr) {
                out += arg->s;
            }
            return;
        case 'd':
            if (arg->kind == 'd') {
                std::snprintf(number, sizeof number, "%ld", arg->i);
                out += number;
            } else if (arg->s != nullptr) {
                out += arg->s;
            }
            return;
        default:  // s, S
            if (arg->kind == 's') {
                out += arg->s != nullptr ? arg->s : "(null)";
            } else {
                std::snprintf(number, sizeof number, "%ld", arg->i);
                out += number;
            }
    }
}

}  // namespace

void xml_SetManagerFormer(xml_ManagerFormerT former) { s_former = former; }

xml_ManagerFormerT xml_GetManagerFormer() { return s_former; }

std::string xml_FormatMessage(const char* text, const XmlArgT* args, size_t n) {
    std::string out;
    size_t next = 0;
    for (const char* p = text; *p != 0; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char* q = p + 1;
        if (*q == '%') {
            out += '%';
            p = q;
            continue;
        }
        size_t index = next;
        size_t digits = 0;
        while (q[digits] >= '0' && q[digits] <= '9') ++digits;
        if (digits > 0 && q[digits] == '$') {
            index = static_cast<size_t>(std::atoi(q)) - 1;
            q += digits + 1;
        } else {
            ++next;
        }
        if (*q != 's' && *q != 'S' && *q != 'd' && *q != 'c') {
            out += '%';
            continue;
        }
        appendArg(out, *q, index < n ? &args[index] : nullptr);
        p = q;
    }
    return out;
}

#define MSG(name, code, text, plain) const XmlMessageT name = {code, MESSAGE_RECORD("e", text), plain}
#define BARE(name, text) const XmlMessageT name = {0, text, text}

namespace xmlmsg {
MSG(IllegalCharInString, 0xE0770002, "Illegal character in string %1$c",
    "Illegal character in string %c");
MSG(NotationDeclared, 0xE0770003, "Notation already declared %1$s", "Notation already declared %s");
MSG(UnknownDtdKeyword, 0xE0770004, "Unknown DTD keyword %1$s", "Unknown DTD keyword %s");
MSG(UnknownTokenInTag, 0xE0770005, "Unknown token inside tag <%1$s>",
    "Unknown token inside tag <%s>");
MSG(CommentStart, 0xE0770006, "Incorrect comment start syntax", "Bad comment start syntax");
MSG(EntityUsage, 0xE0770007, "Incorrect usage for entity %1$s", "Bad usage for entity %s");
MSG(BadNameChar, 0xE0770008, "Incorrect character '%1$c' when scanning %2$s",
    "Bad character '%c' when scanning %s");
MSG(EntityRefSyntax, 0xE0770009, "Entity reference syntax error %1$s",
    "Entity reference syntax error %s");
MSG(EntityDefined, 0xE077000A, "Entity <%1$s> already defined, using new definition.",
    "Entity <%s> already defined, using new definition.");
MSG(MissingEntity, 0xE077000B, "Missing entity %1$s", "Missing entity %s");
MSG(Expected, 0xE077000C, "Expected: %1$s", "Expected: %s");
MSG(ExpectedGt, 0xE077000E, "Expected >", "Expected >");
MSG(ExpectedGtDoctype, 0xE077000E, "Expected >", "Expected: >");
MSG(ExpectedGtGot, 0xE077000F, "Expected > got %1$c", "Expected > got %c");
MSG(ExpectedTagEnd, 0xE0770010, "Expected: tag end got %1$c(%2$d)", "Expected: tag end got %c(%d)");
MSG(ExpectedEntityName, 0xE0770011, "Expected: Entity name", "Expected: Entity name");
MSG(ElementDeclared, 0xE0770012, "Element already declared %1$s", "Element already declared %s");
MSG(ElementNotDeclared, 0xE0770013, "Element not declared yet %1$s", "Element not declared yet %s");
MSG(ContentMismatch, 0xE0770014, "Content mismatch, stopped at state %1$d",
    "Content mismatch, stopped at state %d");
MSG(CloseTagMismatch, 0xE0770015, "Close tag mismatch: %1$s instead of %2$s",
    "Close tag mismatch: %s instead of %s");
MSG(BadContentToken, 0xE0770016, "Incorrect token in element content: %1$d",
    "Bad token in element content: %d");
MSG(CharRefSyntax, 0xE0770017, "Incorrect character reference syntax",
    "Bad character reference syntax");
MSG(UnterminatedString, 0xE0770018, "Unterminated string", "Unterminated string");
MSG(ExpectedPIEnd, 0xE0770019, "Expected: PI end", "Expected: PI end");
MSG(ExpectedStringOrSystem, 0xE077001A, "Expected String or SYSTEM", "Expected String or SYSTEM");
MSG(SystemOrPublic, 0xE077001B, "SYSTEM or PUBLIC", "SYSTEM or PUBLIC");
MSG(ExpectedElementName, 0xE077001C, "Expected element name", "Expected element name");
MSG(EntityNotFound, 0xE0770032, "Couldn't find entity %1$s", "Couldn't find entity %s");
MSG(IdUsed, 0xE0770033, "ID %S is already used on element %1$S",
    "ID %s is already used on element %s");
MSG(AttributeValueMismatch, 0xE0770034, "Attribute value mismatch %1$s",
    "Attribute value mismatch %s");
MSG(IdNotFound, 0xE0770035, "Couldn't find element with ID ", "Couldn't find element with ID ");
MSG(IllegalModelToken, 0xE077004B, "Illegal token in content model %1$d%2$c",
    "Illegal token in content model %d%c");
MSG(UnknownElementInContent, 0xE077004C, "Unknown element <%1$s> in content <%2$s>",
    "Unknown element <%s> in content <%s>");
MSG(InvalidElementInContent, 0xE077004D, "Invalid element in content %1$s",
    "Pattern mismatch: %s at state %d");
MSG(UnknownElementDeclToken, 0xE0770064, "Unknown token in element decl %1$d%2$c",
    "Unknown token in element decl %d%c");
MSG(NotationNotDeclared, 0xE0770065, "Notation not declared %1$s", "Notation not declared %s");
MSG(UnknownAttlistToken, 0xE0770066, "Unknown token in attlist declaration %1$d",
    "Unknown token in attlist declaration %d");
MSG(ExpectedDefault, 0xE0770067, "Expected default for attdef %1$s",
    "Expected default for attdef %s");
MSG(IllegalAttributeName, 0xE0770068, "Illegal attribute name %1$s", "Illegal attribute name %s");
BARE(ExpectedNameOrParen, "Expected name or (");
BARE(ExpectedParen, "Expected )");
BARE(ExpectedBracket, "Expected: ]");
BARE(ModelTooLarge, "Content model too large: validated as ANY");
BARE(LimitReached, "Limit reached: %s");
}  // namespace xmlmsg
