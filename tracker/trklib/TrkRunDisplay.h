// What a run shows the user and asks of it: the status window with its
// task items, progress texts and counts, the closing windows and the
// cancellation flag. The tracker and its platform class reach the user
// only through these.
#pragma once

class ngi_OutputStringC;

namespace TrkRunDisplay {

void Initialise();
void Finalise();
// Whether the user lets the run go on.
bool DisplayStartupWindow();
void DisplayStatusWindow();
void DisplayFinishedWindow();
void DisplayErrorWindow();
// Closes the active task (or sub-task) with its outcome and moves on.
void NextStatusItem(bool success);
void SetProgressText(const ngi_OutputStringC& text);
void SetProgressMax(int max);
void IncrementProgress();
void FlushMessageQueue();
bool IsCancelled();

}  // namespace TrkRunDisplay
