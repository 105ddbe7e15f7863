#include "xmllib/Context.h"
#include "xmllib/Element.h"
#include "xmllib/ParseException.h"
#include "xmllib/Parser.h"

void Parser::report(ParseException* e, std::ostream& out) {
    out << "Error: "
        << "Parsing"
        << "(" << (e != nullptr ? e->line : 0) << "," << (e != nullptr ? e->column : 0) << ")\n";
    out << "Context: ";
    while (contexts.size() > 0) {
        Context* c = static_cast<Context*>(contexts.pop());
        out << " - <" << (c->e != nullptr ? c->e->getTagName() : "") << ">";
    }
    if (current != nullptr)
        out << " - <" << (current->e != nullptr ? current->e->getTagName() : "") << ">";
    out << "\n" << (e != nullptr && e->s != nullptr ? e->s : "") << "\n";
}
