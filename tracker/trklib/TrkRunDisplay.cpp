// The run's display is the tracker's user-interface singleton while a run
// has it open; outside a run (a plug-in or a test calling one step) every
// operation does nothing and nothing is cancelled.
#include "tracker/trklib/TrkRunDisplay.h"

#include "tracker/trklib/TrkTrackerGUIC.h"

namespace {

bool s_Open = false;

}  // namespace

namespace TrkRunDisplay {

void Initialise() {
    TrkTrackerGUIC::Initialise();
    s_Open = true;
}

void Finalise() {
    s_Open = false;
    TrkTrackerGUIC::Finalise();
}

bool DisplayStartupWindow() { return s_Open && TrkTrackerGUIC::Instance().DisplayStartupWindow(); }

void DisplayStatusWindow() {
    if (s_Open) TrkTrackerGUIC::Instance().DisplayStatusWindow();
}

void DisplayFinishedWindow() {
    if (s_Open) TrkTrackerGUIC::Instance().DisplayFinishedWindow();
}

void DisplayErrorWindow() {
    if (s_Open) TrkTrackerGUIC::Instance().DisplayErrorWindow();
}

void NextStatusItem(bool success) {
    if (s_Open) TrkTrackerGUIC::Instance().NextStatusItem(success ? 1 : 0);
}

void SetProgressText(const ngi_OutputStringC& text) {
    if (s_Open) TrkTrackerGUIC::Instance().SetProgressText(text);
}

void SetProgressMax(int max) {
    if (s_Open) TrkTrackerGUIC::Instance().SetProgressMax(max);
}

void IncrementProgress() {
    if (s_Open) TrkTrackerGUIC::Instance().IncrementProgress();
}

void FlushMessageQueue() {
    if (s_Open) TrkTrackerGUIC::Instance().FlushMessageQueue();
}

bool IsCancelled() { return TrkTrackerGUIC::IsCancelled() != 0; }

}  // namespace TrkRunDisplay
