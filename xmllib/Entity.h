// One general or parameter entity of a document type, or a built-in
// character entity.
#pragma once

#include <ostream>

#include "xmllib/Name.h"

class EntityReader;

class Entity {
public:
    XML_RECORDED(TYPE_ENTITY)

    // Stands for the character c, without text.
    Entity(const Name& n, BooleanT p, int c);
    // With a copy of t.
    Entity(const Name& n, BooleanT p, const char* t);
    // Without text, URL or character.
    Entity(const Name& n, BooleanT p);
    virtual ~Entity() {}

    // The length of the text, or 1 without text.
    int getLength() const;
    // The text's character i, or cdata without text.
    int getChar(int i) const;
    void setText(const char* t, int l, int c);
    void setURL(const char* u);
    void setNDATA(const Name& n) { ndata = new Name(n); }
    // A new reader over the text that starts at the entity's line and column
    // and returns to prev when it ends; the entity is its owner.
    EntityReader* getReader(EntityReader* prev);
    // The declaration in DTD syntax, values escaped.
    void save(std::ostream& o);

    Name* name;
    char* url;
    char* text;
    char cdata;
    Name* ndata;
    int line;
    int column;
    BooleanT par;
    BooleanT sys;
};
