// The parser's process-wide tables, made once outside the recorder.
#include "xmllib/AttDef.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/Parser.h"
#include "xmllib/map_NameKey.h"

void Parser::initClass() {
    if (tokens != nullptr) return;
    static const struct {
        const char* word;
        int token;
    } c_keywords[] = {{"DOCTYPE", K_DOCTYPE},   {"SYSTEM", K_SYSTEM},   {"ELEMENT", K_ELEMENT},
                      {"EMPTY", K_EMPTY},       {"ANY", K_ANY},         {"PCDATA", K_PCDATA},
                      {"ATTLIST", K_ATTLIST},   {"CDATA", K_CDATA},     {"ID", K_ID},
                      {"IDREF", K_IDREF},       {"IDREFS", K_IDREFS},   {"ENTITY", K_ENTITY},
                      {"ENTITIES", K_ENTITIES}, {"NMTOKEN", K_NMTOKEN}, {"NMTOKENS", K_NMTOKENS},
                      {"NOTATION", K_NOTATION}, {"FIXED", K_FIXED},     {"REQUIRED", K_REQUIRED},
                      {"IMPLIED", K_IMPLIED},   {"NDATA", K_NDATA},     {"PUBLIC", K_PUBLIC}};
    BooleanT recording = xml_MemoryAllocatorC::s_bRecordAllocations;
    xml_RecordAllocations(0);
    tokens = new map_NameKey();
    for (const auto& k : c_keywords) tokens->insert(Name::create(k.word), new int(k.token));

    XMLDecl = new ElementDecl(Name::view("XML"));
    XMLDecl->addAttDef(new AttDef(Name::view("VERSION"), AttDef::CDATA, "1.0", AttDef::FIXED));
    XMLDecl->addAttDef(new AttDef(Name::view("ENCODING"), AttDef::CDATA, "UTF-8", AttDef::IMPLIED));
    Name* rmd = new Name[3];
    rmd[0].s = xml_StrDup("NONE");
    rmd[1].s = xml_StrDup("INTERNAL");
    rmd[2].s = xml_StrDup("ALL");
    XMLDecl->addAttDef(
        new AttDef(Name::view("RMD"), AttDef::ENUMERATION, "NONE", AttDef::IMPLIED, rmd, 3));

    nameComment = Name::create("--");
    nameCDATA = Name::create("[CDATA[");
    namePCDATA = Name::create("PCDATA");
    xml_RecordAllocations(recording);
}
