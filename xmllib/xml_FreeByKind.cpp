// How each kind of recorded allocation is freed.
#include <sstream>

#include "common/cmnlib/assert.h"
#include "common/stllib/stl_VectorC.h"
#include "xmllib/AttDef.h"
#include "xmllib/Attribute.h"
#include "xmllib/Attributes.h"
#include "xmllib/BitSet.h"
#include "xmllib/ContentModel.h"
#include "xmllib/Context.h"
#include "xmllib/Document.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/ElementFactoryImpl.h"
#include "xmllib/ElementImpl.h"
#include "xmllib/ElementVectorEnum.h"
#include "xmllib/Entity.h"
#include "xmllib/EntityReader.h"
#include "xmllib/EnumWrapper.h"
#include "xmllib/IDCheck.h"
#include "xmllib/NameToValueEnum.h"
#include "xmllib/Node.h"
#include "xmllib/Notation.h"
#include "xmllib/ParseException.h"
#include "xmllib/Parser.h"
#include "xmllib/URL.h"
#include "xmllib/map_BitSetKey.h"

void xml_FreeByKind(void* mem, xml_ObjectTypeC type) {
    if (mem == nullptr) return;
    // The process-wide pointers into recorded memory do not dangle.
    if (mem == Parser::ee) {
        Parser::ee = nullptr;
        Parser::exceptionthrown = 0;
    }
    if (mem == NameToValueEnum::staticAttr) NameToValueEnum::staticAttr = nullptr;
    // Carved text is released with its chunk; objects still run their
    // destructors, and their class's xml_Free leaves the memory alone.
    if (type == TYPE_CHAR_ARRAY && xml_IsCarved(mem)) return;
    switch (type) {
        case TYPE_ATT_DEF:
            delete static_cast<AttDef*>(mem);
            return;
        case TYPE_ATTRIBUTE:
            delete static_cast<Attribute*>(mem);
            return;
        case TYPE_ATTRIBUTES:
            delete static_cast<Attributes*>(mem);
            return;
        case TYPE_BIT_SET:
            delete static_cast<BitSet*>(mem);
            return;
        case TYPE_BIT_SET_ARRAY:
            delete[] static_cast<BitSet*>(mem);
            return;
        case TYPE_CHAR:
            delete static_cast<char*>(mem);
            return;
        case TYPE_CHAR_ARRAY:
            delete[] static_cast<char*>(mem);
            return;
        case TYPE_CHOICE:
            delete static_cast<Choice*>(mem);
            return;
        case TYPE_CLOSURE:
            delete static_cast<Closure*>(mem);
            return;
        case TYPE_CONTENT_MODEL:
            delete static_cast<ContentModel*>(mem);
            return;
        case TYPE_CONTEXT:
            delete static_cast<Context*>(mem);
            return;
        case TYPE_DOCUMENT:
            delete static_cast<Document*>(mem);
            return;
        case TYPE_ELEMENT_DECL:
            delete static_cast<ElementDecl*>(mem);
            return;
        case TYPE_ELEMENT_FACTORY_IMPL:
            delete static_cast<ElementFactoryImpl*>(mem);
            return;
        case TYPE_ELEMENT_IMPL:
            delete static_cast<ElementImpl*>(mem);
            return;
        case TYPE_ELEMENT_VECTOR_ENUM:
            delete static_cast<ElementVectorEnum*>(mem);
            return;
        case TYPE_ENTITY:
            delete static_cast<Entity*>(mem);
            return;
        case TYPE_ENTITY_READER:
            delete static_cast<EntityReader*>(mem);
            return;
        case TYPE_ENUM_WRAPPER:
            delete static_cast<EnumWrapper*>(mem);
            return;
        case TYPE_ID_CHECK:
            delete static_cast<IDCheck*>(mem);
            return;
        case TYPE_INT:
            delete static_cast<int*>(mem);
            return;
        case TYPE_INT_ARRAY:
            delete[] static_cast<int*>(mem);
            return;
        case TYPE_ISTRTREAM:
            delete static_cast<std::istringstream*>(mem);
            return;
        case TYPE_MAP_BIT_SET_INT:
            delete static_cast<map_BitSetKey*>(mem);
            return;
        case TYPE_NAME:
            delete static_cast<Name*>(mem);
            return;
        case TYPE_NAME_ARRAY:
            delete[] static_cast<Name*>(mem);
            return;
        case TYPE_NAME_TO_VALUE_ENUM:
            delete static_cast<NameToValueEnum*>(mem);
            return;
        case TYPE_NODE:
            delete static_cast<Node*>(mem);
            return;
        case TYPE_NOTATION:
            delete static_cast<Notation*>(mem);
            return;
        case TYPE_OSTREAM:
            delete static_cast<std::ostringstream*>(mem);
            return;
        case TYPE_PARSE_EXCEPTION:
            delete static_cast<ParseException*>(mem);
            return;
        case TYPE_PARSER:
            delete static_cast<Parser*>(mem);
            return;
        case TYPE_SEQUENCE:
            delete static_cast<Sequence*>(mem);
            return;
        case TYPE_TERMINAL:
            delete static_cast<Terminal*>(mem);
            return;
        case TYPE_URL:
            delete static_cast<URL*>(mem);
            return;
        case TYPE_VECTOR_BIT_SET_PTR:
            delete static_cast<stl_VectorC*>(mem);
            return;
    }
    CMN_ASSERT_MSG(false, "FALSE");
}
