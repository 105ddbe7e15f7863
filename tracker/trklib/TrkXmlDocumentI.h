// TrkXmlDocumentI: the bound-document side of an inventory document, with
// the way back to the document object.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/xmlbind/XmlDocumentI.h"

class TrkInventoryC;

// Slot order: those of XmlDocumentI, then GetInventory.
class TrkXmlDocumentI : public XmlDocumentI {
public:
    // The document with one new reference.
    virtual ErrorT GetInventory(TrkInventoryC** inventory) = 0;
};
