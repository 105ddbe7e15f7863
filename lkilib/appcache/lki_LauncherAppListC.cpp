#include "lkilib/appcache/lki_LauncherAppListC.h"

#include <strings.h>

#include "lkilib/appcache/lki_LauncherAppC.h"

int lki_LauncherAppListC::Compare(void* p_poItem1, void* p_poItem2) const {
    const lki_LauncherAppC* a = static_cast<const lki_LauncherAppC*>(p_poItem1);
    const lki_LauncherAppC* b = static_cast<const lki_LauncherAppC*>(p_poItem2);
    const int byName = strcasecmp(a->GetName(), b->GetName());
    return byName != 0 ? byName : strcasecmp(a->GetStore().c_str(), b->GetStore().c_str());
}
