// CommPipeC: an anonymous pipe, readable through its first base and
// writable through its second.
#pragma once

#include "common/process/FDInputStreamC.h"
#include "common/process/FDOutputStreamC.h"

// Both ends are closed by the destructor. When the pipe cannot be made the
// failure is recorded and both ends stay -1, so reading and writing fail
// as streams without a descriptor do.
class CommPipeC : public FDInputStreamC, public FDOutputStreamC {
public:
    // The ends are made close-on-exec and above the standard streams; an
    // end asked to be inherited then has its close-on-exec flag cleared.
    CommPipeC(bool p_bReadEndInherited, bool p_bWriteEndInherited);
    ~CommPipeC() override {}

    FDInputStreamC& readEnd() { return *this; }
    FDOutputStreamC& writeEnd() { return *this; }
};
