// OSUserCollectionC: the users of the operating system.
#pragma once

#include "common/containr/ArrayM.h"
#include "common/containr/RefM.h"
#include "common/error/api/ErrorTypes.h"
#include "common/osilib/OSUserC.h"

class OSUserCollectionC : public ArrayM<RefM<OSUserC>> {
public:
    OSUserCollectionC() { (void)populate(); }

    // The list stays empty on this platform; 0.
    ErrorT populate() {
        destroyAll();
        return 0;
    }
};
