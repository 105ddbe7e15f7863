// Content: elements with their attributes, text, comments, CDATA sections
// and processing instructions, validated through the context stack.
#include <cstring>

#include "xmllib/ContentModel.h"
#include "xmllib/Context.h"
#include "xmllib/Document.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/ElementFactory.h"
#include "xmllib/Parser.h"

Context* Parser::newContext(Element* e) {
    if (spareContexts.empty()) return new Context(e);
    Context* c = spareContexts.back();
    spareContexts.pop_back();
    *c = Context(e);
    return c;
}

void Parser::push(Element* e) {
    // The parent's context itself is kept: nothing changes it while the
    // child is open, so it is the copy the stack would hold.
    contexts.push(current);
    current = newContext(e);
    ++depth;
}

void Parser::pop() {
    // The document's own context stays.
    if (contexts.size() == 0) return;
    spareContexts.push_back(current);
    current = static_cast<Context*>(contexts.pop());
    --depth;
}

void Parser::parseElement() {
    for (;;) {
        switch (token) {
            case T_STARTTAG:
            case T_DECL: {
                const int type = token == T_STARTTAG ? Element::ELT_ELEMENT : Element::ELT_META;
                nameInto = &tagSlot;
                scanName("element tag");
                Name* tag = name;
                ElementDecl* decl = document != nullptr ? document->findElementDecl(*tag) : nullptr;
                Element* e = factory->create(tag->s, type);
                if (current->ed != nullptr) current->ed->checkContent(current, e, this);
                current->e->addChild(e, nullptr);
                if (depth >= c_maxDepth) {
                    fail(xmlmsg::LimitReached, {"element nesting"});
                    token = 0;
                    break;
                }
                push(e);
                bool close = false;
                if (decl != nullptr) {
                    close = decl->content != nullptr && decl->content->type == ContentModel::EMPTY;
                    decl->initContent(current, this);
                } else {
                    current->matched = 1;
                }
                parseAttributes(e);
                if (token == T_EMPTYEND) {
                    close = true;
                } else if (token != '>') {
                    fail(xmlmsg::ExpectedTagEnd, {token, token});
                }
                if (close) pop();
                break;
            }
            case T_ENDTAG: {
                if (!current->matched) fail(xmlmsg::ContentMismatch, {current->state});
                nameInto = &tagSlot;
                scanName("element close tag");
                const char* expected = current->e != nullptr ? current->e->getTagName() : "";
                if (std::strcmp(name->s, expected) != 0)
                    fail(xmlmsg::CloseTagMismatch, {name->s, expected});
                parseToken('>', ">");
                pop();
                break;
            }
            case T_TEXT:
                parseText('&', '&');
                break;
            case T_COMMENT:
                parseComment();
                break;
            case T_CDATASECT:
                parseCDATA();
                break;
            case T_PI:
                parsePI();
                break;
            case T_EOF:
            case 0:
                return;
            default:
                fail(xmlmsg::BadContentToken, {token});
                token = 0;
        }
        if (contexts.size() == 0 || token == T_EOF || token == 0) return;
        nextToken();
    }
}

void Parser::parseAttributes(Element* e) {
    nameInto = &attSlot;
    nextToken();
    nameInto = nullptr;
    while (token == T_NAME) {
        Name* attName = name;
        parseToken('=', "=");
        if (current->ed != nullptr) {
            current->ed->parseAttribute(e, *attName, this);
        } else {
            parseToken(T_QUOTE, "string");
            scanString(static_cast<unsigned char>(quote), '&', '&', '<');
            e->setAttribute(attName->s, text);
        }
        nameInto = &attSlot;
        nextToken();
        nameInto = nullptr;
    }
}

void Parser::parseText(int eref, int cref) {
    scanText(eref, cref);
    // A reference to an empty entity, or one whose text begins with markup,
    // leaves no text: no empty text node is made.
    if (charAt == 0) return;
    Element* t = factory->create(nullptr, Element::ELT_PCDATA);
    t->setText(text);
    if (current->ed != nullptr) current->ed->checkContent(current, t, this);
    current->e->addChild(t, nullptr);
}

namespace {

// Hands out the collected characters as chunks.
struct ChunkT {
    Parser* p;
    void reset() { p->charAt = 0; }
    bool full() const { return p->charAt >= Parser::c_bufSize; }
    char* take() {
        p->chars[p->charAt] = 0;
        p->charAt = 0;
        return xml_StrDup(p->chars);
    }
};

}  // namespace

void Parser::parseComment() {
    Element* comment = factory->create(nameComment->s, Element::ELT_COMMENT);
    current->e->addChild(comment, nullptr);
    ChunkT chunk{this};
    chunk.reset();
    auto emit = [&] {
        Element* c = factory->create(nullptr, Element::ELT_CDATA);
        c->setText(chunk.take());
        comment->addChild(c, nullptr);
    };
    for (;;) {
        if (ended()) return;  // an unfinished last chunk is dropped
        if (chunk.full()) emit();
        if (lookahead != '-') {
            putChar(lookahead);
            advance();
            continue;
        }
        advance();
        if (lookahead != '-') {
            putChar('-');
            continue;
        }
        advance();
        if (lookahead == '>') break;
        putChar('-');
        putChar('-');
    }
    if (charAt > 0) emit();
    parseToken('>', "comment end");
}

void Parser::parseCDATA() {
    ChunkT chunk{this};
    chunk.reset();
    auto emit = [&] {
        Element* c = factory->create(nameCDATA->s, Element::ELT_CDATA);
        c->setText(chunk.take());
        current->e->addChild(c, nullptr);
    };
    for (;;) {
        if (ended()) return;
        if (chunk.full()) emit();
        if (lookahead != ']') {
            putChar(lookahead);
            advance();
            continue;
        }
        advance();
        if (lookahead == ']') {
            advance();
            break;
        }
        putChar(']');
    }
    if (charAt > 0) emit();
    parseToken('>', "CDATA end");
}

void Parser::parsePI() {
    scanName("name");
    Element* pi = factory->create(name->s, Element::ELT_PI);
    current->e->addChild(pi, nullptr);
    ChunkT chunk{this};
    chunk.reset();
    auto emit = [&] {
        Element* c = factory->create(nullptr, Element::ELT_CDATA);
        c->setText(chunk.take());
        pi->addChild(c, nullptr);
    };
    for (;;) {
        if (ended()) return;
        if (chunk.full()) emit();
        if (lookahead != '?') {
            putChar(lookahead);
            advance();
            continue;
        }
        advance();
        if (lookahead == '>') break;
        putChar('?');
    }
    if (charAt > 0) emit();
    parseToken('>', "PI end");
}
