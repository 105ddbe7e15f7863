// The three instances of the scanner bodies.

#include "common/xmlparse/XmlScanMarkup.h"
#include "common/xmlparse/XmlScanProlog.h"
#include "common/xmlparse/XmlScanText.h"

template struct XmlScanner<NormalPolicy>;
template struct XmlScanner<Little2Policy>;
template struct XmlScanner<Big2Policy>;
