// Text, quoted strings and the replacement of character and entity
// references.
#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "xmllib/Document.h"
#include "xmllib/Entity.h"
#include "xmllib/EntityReader.h"
#include "xmllib/Parser.h"
#include "xmllib/XmlEnvironment.h"

namespace {

const int c_none = 65535;

bool spaceAt(int c) { return c >= 0 && c < 128 && Parser::isWhiteSpaceChar(static_cast<char>(c)); }

}  // namespace

bool Parser::skipReferenceChar() {
    const BooleanT stopped = expansionStopped;
    advance();
    // Expansion stopped on this very character: the entity texts were left,
    // and what follows is the document's own input, no reference.
    return stopped || !expansionStopped;
}

void Parser::scanText(int eref, int cref) {
    charAt = 0;
    seenWS = 0;
    auto pendingBlank = [this] {
        if (seenWS) {
            putChar(' ');
            seenWS = 0;
        }
    };
    for (;;) {
        const int c = lookahead;
        if (c == '<' || c == -1 || (breakText != 0 && c == breakText) || charAt >= c_bufSize) break;
        if (c == cref) {
            pendingBlank();
            if (!skipReferenceChar()) continue;
            if (lookahead == '#') {
                scanCharRef();
            } else {
                scanEntityRef(0);
            }
        } else if (c == eref) {
            pendingBlank();
            if (!skipReferenceChar()) continue;
            scanEntityRef(eref == '%');
        } else if (spaceAt(c)) {
            seenWS = 1;
            advance();
        } else {
            pendingBlank();
            putChar(c);
            advance();
        }
    }
    chars[charAt] = 0;
    text = xml_StrDup(chars);
    token = T_TEXT;
}

namespace {

// Whether r reads an entity opened, directly or not, from the string's reader.
bool insideOf(const EntityReader* r, const EntityReader* own) {
    for (const EntityReader* p = r != nullptr ? r->prev : nullptr; p != nullptr; p = p->prev) {
        if (p == own) return true;
    }
    return false;
}

}  // namespace

void Parser::scanString(int endChar, int eref, int cref, int breakChar) {
    charAt = 0;
    EntityReader* own = reader;
    while (lookahead != -1 && ((reader == own && lookahead != endChar) || insideOf(reader, own))) {
        const int c = lookahead;
        if (c == breakChar) {
            fail(xmlmsg::IllegalCharInString, {c});
            advance();
        } else if (c == cref) {
            if (!skipReferenceChar()) continue;
            if (lookahead == '#') {
                scanCharRef();
            } else if (expandNamedEntities) {
                scanEntityRef(0);
            } else {
                putChar(c);
            }
        } else if (c == eref) {
            if (!skipReferenceChar()) continue;
            scanEntityRef(eref == '%');
        } else {
            putChar(c);
            advance();
        }
    }
    if (lookahead == endChar && reader == own) {
        advance();
    } else {
        fail(xmlmsg::UnterminatedString);
    }
    chars[charAt] = 0;
    text = xml_StrDup(chars);
}

char* Parser::scanUrl() {
    parseToken(T_QUOTE, "Url");
    scanString(static_cast<unsigned char>(quote), c_none, c_none, c_none);
    return text;
}

void Parser::scanCharRef() {
    advance();  // '#'
    long value = 0;
    int digits = 0;
    bool tooLarge = false;
    const bool hex = lookahead == 'x' || lookahead == 'X';
    if (hex) advance();
    for (;;) {
        int d = hex ? CmnHexValue(lookahead)
                    : (lookahead >= '0' && lookahead <= '9' ? lookahead - '0' : -1);
        if (d < 0) break;
        if (!tooLarge) value = value * (hex ? 16 : 10) + d;
        if (value > 0x10FFFF) tooLarge = true;
        ++digits;
        advance();
    }
    const bool valid = lookahead == ';' && digits > 0 && !tooLarge && value != 0 &&
                       !(value >= 0xD800 && value <= 0xDFFF);
    if (lookahead == ';') advance();
    if (!valid) {
        fail(xmlmsg::CharRefSyntax);
        return;
    }
    putCodePoint(value);
}

bool Parser::mayOpen(void* entity) {
    int open = 0;
    for (EntityReader* r = reader; r != nullptr; r = r->prev) {
        if (r->owner == entity) {
            fail(xmlmsg::LimitReached, {"recursive entity reference"});
            return false;
        }
        if (r->owner != this) ++open;
    }
    if (open >= c_maxEntityDepth) {
        fail(xmlmsg::LimitReached, {"entity nesting"});
        return false;
    }
    if (expansionStopped) return false;
    // A reader costs about as much memory as this many characters of text,
    // and nothing is freed before the load ends: each opening counts against
    // the expansion budget, so references to short texts stay bounded too.
    expanded += c_readerCost;
    if (expanded > expansionBudget()) {
        expansionStopped = 1;
        fail(xmlmsg::LimitReached, {"entity expansion"});
        return false;
    }
    return true;
}

void Parser::scanEntityRef(unsigned char par) {
    // The name is scanned behind whatever buf holds (a name list being
    // joined), then buf is given back.
    const int savedAt = bufAt;
    const int savedAppend = nameappend;
    nameappend = 1;
    ++nouppercase;
    scanName("entity ref");
    --nouppercase;
    nameappend = savedAppend;
    bufAt = savedAt;
    buf[bufAt] = 0;
    Name* n = name;
    const bool semicolon = lookahead == ';';
    if (!semicolon) fail(xmlmsg::EntityRefSyntax, {n->s});
    Entity* e = document != nullptr ? document->findEntity(*n) : nullptr;
    if (e == nullptr && document != nullptr) {
        std::string value;
        if (xml_EnvironmentEntity(n->s, value)) {
            document->addEntity(new Entity(*n, 0, value.c_str()));
        } else {
            document->addEntity(new Entity(*n, 0, ""));
            fail(xmlmsg::MissingEntity, {n->s});
        }
        e = document->findEntity(*n);
    }
    if (e == nullptr) return;
    if ((e->par != 0) != (par != 0)) fail(xmlmsg::EntityUsage, {n->s});
    const bool oneChar = e->text == nullptr || (e->text[0] != 0 && e->text[1] == 0);
    if (oneChar) {
        if (semicolon) advance();
        int c = e->text != nullptr ? static_cast<unsigned char>(e->text[0])
                                   : static_cast<unsigned char>(e->cdata);
        if (!par) {
            if (e->text == nullptr) {
                if (c != 0) putCodePoint(c);
            } else if (c != 0) {
                grow(chars, charsCap, charAt + 1);
                chars[charAt++] = static_cast<char>(c);
            }
        } else if (reader != nullptr) {
            reader->push(lookahead);
            lookahead = c;
        }
        return;
    }
    if (!mayOpen(e)) {
        if (semicolon) advance();
        return;
    }
    // The character after a reference without ";" is read after the text.
    if (!semicolon && reader != nullptr) reader->push(lookahead);
    reader = e->getReader(reader);
    advance();
}
