// Until the tracker's user-interface front is in the build the run shows
// nothing: the start question answers yes and nothing cancels.
#include "tracker/trklib/TrkRunDisplay.h"

namespace TrkRunDisplay {

void Initialise() {}
void Finalise() {}
bool DisplayStartupWindow() { return true; }
void DisplayStatusWindow() {}
void DisplayFinishedWindow() {}
void DisplayErrorWindow() {}
void NextStatusItem(bool) {}
void SetProgressText(const ngi_OutputStringC&) {}
void SetProgressMax(int) {}
void IncrementProgress() {}
void FlushMessageQueue() {}
bool IsCancelled() { return false; }

}  // namespace TrkRunDisplay
