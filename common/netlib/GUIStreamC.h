// GUIStreamC: a stream the poll loop visits on every pass without polling a
// descriptor; the base of the upload engine's progress and interface pump,
// which overrides PollOrFd to do its periodic work.
#pragma once

#include "common/netlib/EventStreamC.h"

// Registered and inactive: it never keeps MainLoop running by itself.
class GUIStreamC : public EventStreamC {
public:
    GUIStreamC();
    ~GUIStreamC() override;

    // Read, write, event, error and close: asked on every pass.
    StrNotifyT Interest() override { return static_cast<StrNotifyT>(62); }
    int PollOrFd(StrNotifyT) override { return -1; }
    void Notify(StrNotifyT, long) override {}
    virtual void Dispatch() {}
};
