// The one place where the network library reads a preference of the current
// task. Until the task's preference chain is linked in, it answers from the
// environment alone, which is what a program without a task sees.
#pragma once

// The preference key of section, or null when it is not set. Key first.
const char* NetTaskPrefStr(const char* key, const char* section);
