#include "xmllib/Entity.h"

#include <cstring>
#include <sstream>

#include "xmllib/EntityReader.h"

Entity::Entity(const Name& n, BooleanT p)
    : name(new Name(n)),
      url(nullptr),
      text(nullptr),
      cdata(0),
      ndata(nullptr),
      line(0),
      column(0),
      par(p),
      sys(0) {}

Entity::Entity(const Name& n, BooleanT p, int c) : Entity(n, p) { cdata = static_cast<char>(c); }

Entity::Entity(const Name& n, BooleanT p, const char* t) : Entity(n, p) { text = xml_StrDup(t); }

int Entity::getLength() const { return text != nullptr ? static_cast<int>(std::strlen(text)) : 1; }

int Entity::getChar(int i) const { return text != nullptr ? text[i] : cdata; }

void Entity::setText(const char* t, int l, int c) {
    text = xml_StrDup(t);
    line = l;
    column = c;
    sys = 0;
}

void Entity::setURL(const char* u) {
    url = xml_StrDup(u);
    sys = 1;
}

namespace {

// An entity value between apostrophes. Markup and general references in the
// text stay as written (they are read as input when the entity is used);
// only the apostrophe and "%" would change the literal, so they become
// character references.
void writeValue(std::ostream& o, const char* text) {
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '\'') {
            o << "&#39;";
        } else if (*p == '%') {
            o << "&#37;";
        } else {
            o.put(*p);
        }
    }
}

}  // namespace

EntityReader* Entity::getReader(EntityReader* prev) {
    std::istringstream* in = new std::istringstream(text != nullptr ? text : "");
    xml_Record(in, TYPE_ISTRTREAM);
    return new EntityReader(*in, line, column, prev, this);
}

void Entity::save(std::ostream& o) {
    o << "<!ENTITY ";
    if (par) o << "% ";
    o << (name->s != nullptr ? name->s : "") << ' ';
    if (url != nullptr) {
        // A system literal knows no references: an apostrophe in it takes the
        // other quote.
        char q = std::strchr(url, '\'') != nullptr ? '"' : '\'';
        o << "SYSTEM " << q << url << q;
    } else {
        o << '\'';
        if (text != nullptr) {
            writeValue(o, text);
        } else {
            char one[2] = {cdata, 0};
            writeValue(o, one);
        }
        o << '\'';
    }
    o << ">\n";
}
