// TrkProgressI: the run's progress and cancellation as a provider sees
// them while it works: the tracker's status front implements it.
#pragma once

class TrkProgressI {
public:
    virtual void SetProgressMax(int maximum) = 0;
    // Advances the progress by one.
    virtual void IncrementProgress() = 0;
    // Lets the interaction manager process its pending events.
    virtual void FlushMessageQueue() = 0;
    // True once the user has cancelled the run.
    virtual bool IsCancelled() = 0;

protected:
    ~TrkProgressI() = default;
};
