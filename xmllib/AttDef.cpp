#include "xmllib/AttDef.h"

#include "xmllib/ElementImpl.h"

void AttDef::writeQuoted(std::ostream& o, const char* text) {
    o << '\'';
    ElementImpl::writeEscaped(o, text);
    o << '\'';
}

void AttDef::save(std::ostream& o) {
    static const char* const c_types[] = {" CDATA",  " ID",       " IDREF",   " IDREFS",
                                          " ENTITY", " ENTITIES", " NMTOKEN", " NMTOKENS"};
    o << (name->s != nullptr ? name->s : "");
    if (type >= CDATA && type <= NMTOKENS) {
        o << c_types[static_cast<int>(type)];
    } else if (type == NOTATION || type == ENUMERATION) {
        o << (type == NOTATION ? " NOTATION (" : " (");
        for (int i = 0; i < numValues; ++i) {
            if (i > 0) o << '|';
            o << (values[i].s != nullptr ? values[i].s : "");
        }
        o << ')';
    }
    if (presence == REQUIRED) {
        o << " #REQUIRED";
    } else if (presence == IMPLIED) {
        o << " #IMPLIED";
    } else if (presence == FIXED) {
        o << " #FIXED";
        if (def != nullptr) {
            o << ' ';
            writeQuoted(o, def);
        }
    } else if (def != nullptr) {
        o << ' ';
        writeQuoted(o, def);
    }
}
