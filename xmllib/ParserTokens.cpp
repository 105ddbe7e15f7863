// The character and token level of the validating parser: reading through
// the chain of readers, character classes, tokens, names and name lists.
#include <cstring>

#include "xmllib/Context.h"
#include "xmllib/Element.h"
#include "xmllib/EntityReader.h"
#include "xmllib/Parser.h"
#include "xmllib/map_NameKey.h"

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

bool Parser::ended() const { return lookahead == -1; }

long long Parser::expansionBudget() const { return c_expandBase + 100 * inputRead; }

void Parser::advance() {
    if (reader == nullptr) {
        lookahead = -1;
        return;
    }
    for (;;) {
        lookahead = reader->read();
        if (reader->owner == this || reader->prev == nullptr) {
            if (lookahead != -1) ++inputRead;
            return;
        }
        if (lookahead != -1) {
            if (++expanded <= expansionBudget() || expansionStopped) return;
            // Over the cap: the entity texts being read are abandoned.
            expansionStopped = 1;
            fail(xmlmsg::LimitReached, {"entity expansion"});
            while (reader->owner != this && reader->prev != nullptr) reader = reader->prev;
            continue;
        }
        // The end of an entity's text resumes the text around its reference.
        reader = reader->prev;
    }
}

bool Parser::match(const char* s) {
    for (const char* p = s; *p != 0; ++p) {
        if (lookahead != static_cast<unsigned char>(*p)) return false;
        advance();
    }
    return true;
}

bool Parser::isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool Parser::isNameChar(char c) {
    return isLetter(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == ':';
}

bool Parser::isWhiteSpaceChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

namespace {

// Classes by full value: only ASCII characters are letters, name characters
// or whitespace (a UTF-16 unit is never taken for its low byte).
bool nameCharAt(int c) { return c >= 0 && c < 128 && Parser::isNameChar(static_cast<char>(c)); }
bool letterAt(int c) { return c >= 0 && c < 128 && Parser::isLetter(static_cast<char>(c)); }
bool spaceAt(int c) { return c >= 0 && c < 128 && Parser::isWhiteSpaceChar(static_cast<char>(c)); }

}  // namespace

int Parser::lookup(const Name& n) {
    void* value = tokens != nullptr ? tokens->get(n) : nullptr;
    token = value != nullptr ? *static_cast<int*>(value) : T_NAME;
    return token;
}

int Parser::nextToken() {
    for (;;) {
        seenWS = 0;
        while (spaceAt(lookahead)) {
            seenWS = 1;
            advance();
        }
        const int c = lookahead;
        if (c == -1) return token = T_EOF;
        if (c == 0) {
            advance();
            return token = 0;
        }
        if (!inTag) {
            if (c == ']' && breakText == ']') {
                advance();
                return token = ']';
            }
            if (c != '<') return token = T_TEXT;
            inTag = 1;
            advance();
            if (lookahead == '/') {
                advance();
                return token = T_ENDTAG;
            }
            if (lookahead == '?') {
                advance();
                return token = T_PI;
            }
            if (lookahead != '!') return token = T_STARTTAG;
            advance();
            if (lookahead == '-') {
                advance();
                if (lookahead == '-') {
                    advance();
                    return token = T_COMMENT;
                }
                fail(xmlmsg::CommentStart);
                return token = T_DECL;
            }
            if (lookahead == '[') return token = match("[CDATA[") ? T_CDATASECT : T_DECL;
            return token = T_DECL;
        }
        switch (c) {
            case '"':
            case '\'':
                quote = static_cast<char>(c);
                advance();
                return token = T_QUOTE;
            case '#':
            case '(':
            case ')':
            case '*':
            case '+':
            case ',':
            case '=':
            case '[':
            case ']':
            case '|':
                advance();
                return token = c;
            case '%':
                advance();
                if (substitution > 0 && nameCharAt(lookahead)) {
                    // A parameter-entity reference: its text is read on.
                    scanEntityRef(1);
                    continue;
                }
                return token = '%';
            case '/':
                advance();
                if (lookahead == '>') {
                    inTag = 0;
                    advance();
                    token = T_EMPTYEND;
                }
                return token;
            case '>':
                inTag = 0;
                advance();
                while (lookahead == '\r' || lookahead == '\n') advance();
                return token = '>';
            case '?':
                advance();
                if (lookahead == '>') {
                    inTag = 0;
                    advance();
                    return token = T_PIEND;
                }
                return token = '?';
            default:
                break;
        }
        if (nameCharAt(c)) {
            scanName("name");
            return token = keyword > 0 ? lookup(*name) : T_NAME;
        }
        fail(xmlmsg::UnknownTokenInTag,
             {current != nullptr && current->e != nullptr ? current->e->getTagName() : ""});
        advance();
    }
}

void Parser::scanName(const char* s) {
    if (nameappend > 0) {
        if (bufAt > 0) putNameChar(' ');
    } else {
        bufAt = 0;
    }
    const int start = bufAt;
    const int c = lookahead;
    if (!(letterAt(c) || c == '-' || (nametoken > 0 && c >= '0' && c <= '9'))) {
        fail(xmlmsg::BadNameChar, {c, s});
    }
    // The first character is taken in any case, so a name is never empty.
    if (c != -1) {
        putNameChar(c);
        advance();
    }
    while (nameCharAt(lookahead)) {
        putNameChar(lookahead);
        advance();
    }
    buf[bufAt] = 0;
    if (nameInto != nullptr) {
        std::string& store = nameInto == &tagSlot ? tagText : (nameInto == &attSlot ? attText : valueText);
        store.assign(buf + start, static_cast<size_t>(bufAt - start));
        nameInto->s = &store[0];
        nameInto->hash = 0;
        name = nameInto;
        nameInto = nullptr;
    } else {
        name = Name::create(buf + start);
    }
    token = T_NAME;
}

void Parser::parseToken(int t, const char* s) {
    nextToken();
    if (token != t) fail(xmlmsg::Expected, {s});
}

void Parser::parseKeyword(int k, const char* s) {
    ++keyword;
    if (k == 0) {
        nextToken();
    } else {
        parseToken(k, s);
    }
    --keyword;
}

int Parser::parseNames(Name*& names, int namesLength, int separator) {
    bufAt = 0;
    buf[0] = 0;
    ++nameappend;
    int n = 0;
    for (;;) {
        // Each name is copied into the array before the next is read.
        nameInto = &valueSlot;
        nextToken();
        nameInto = nullptr;
        if (token != T_NAME) break;
        if (n >= namesLength) {
            int larger = namesLength > 0 ? namesLength * 2 : 8;
            Name* bigger = new Name[static_cast<size_t>(larger)];
            xml_Record(bigger, TYPE_NAME_ARRAY);
            for (int i = 0; i < n; ++i) bigger[i] = names[i];
            names = bigger;
            namesLength = larger;
        }
        names[n++] = *name;
        if (separator != 0) {
            nextToken();
            if (token != separator) break;
        }
    }
    --nameappend;
    return n;
}

char* Parser::joinedNames() {
    buf[bufAt] = 0;
    return xml_StrDup(buf);
}

void Parser::grow(char*& buffer, int& capacity, int needed) {
    if (needed <= capacity) return;
    int larger = capacity;
    while (larger < needed) larger *= 2;
    char* bigger = static_cast<char*>(xml_Malloc(static_cast<size_t>(larger) + 1, TYPE_CHAR_ARRAY));
    std::memcpy(bigger, buffer, static_cast<size_t>(capacity));
    // The old buffer is recorded (or, unrecorded, kept for the process).
    buffer = bigger;
    capacity = larger;
}

void Parser::appendUtf8(char*& buffer, int& at, int& capacity, long v) {
    grow(buffer, capacity, at + 4);
    if (v < 0x80) {
        buffer[at++] = static_cast<char>(v);
    } else if (v < 0x800) {
        buffer[at++] = static_cast<char>(0xC0 | (v >> 6));
        buffer[at++] = static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        buffer[at++] = static_cast<char>(0xE0 | (v >> 12));
        buffer[at++] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        buffer[at++] = static_cast<char>(0x80 | (v & 0x3F));
    } else {
        buffer[at++] = static_cast<char>(0xF0 | (v >> 18));
        buffer[at++] = static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        buffer[at++] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        buffer[at++] = static_cast<char>(0x80 | (v & 0x3F));
    }
}

void Parser::putCodePoint(long v) { appendUtf8(chars, charAt, charsCap, v); }

void Parser::putChar(int c) {
    if (c <= 0) return;
    const bool utf16 = reader != nullptr && reader->unicode && reader->owner == this;
    if (!utf16 || c < 0x80) {
        if (pendingHigh != 0) {
            pendingHigh = 0;
            putCodePoint(0xFFFD);
        }
        grow(chars, charsCap, charAt + 1);
        chars[charAt++] = static_cast<char>(c);
        return;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (pendingHigh != 0) putCodePoint(0xFFFD);
        pendingHigh = c;
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        long v = pendingHigh != 0
                     ? 0x10000 + ((static_cast<long>(pendingHigh) - 0xD800) << 10) + (c - 0xDC00)
                     : 0xFFFD;
        pendingHigh = 0;
        putCodePoint(v);
        return;
    }
    if (pendingHigh != 0) {
        pendingHigh = 0;
        putCodePoint(0xFFFD);
    }
    putCodePoint(c);
}

void Parser::putNameChar(int c) {
    if (c > 0 && c < 0x80) {
        grow(buf, bufCap, bufAt + 1);
        char ch = static_cast<char>(c);
        if (nouppercase <= 0 && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        buf[bufAt++] = ch;
    } else if (c >= 0x80) {
        // Only the first character of a name can be outside ASCII.
        const bool utf16 = reader != nullptr && reader->unicode && reader->owner == this;
        if (utf16 && !(c >= 0xD800 && c <= 0xDFFF)) {
            appendUtf8(buf, bufAt, bufCap, c);
        } else {
            grow(buf, bufCap, bufAt + 1);
            buf[bufAt++] = static_cast<char>(c);
        }
    }
}
