// TaskC: the process's record of the running application: its id, its
// preference information, its chain of preference files and its developer
// trace flags. A process normally has one task, made on first use; a task
// lives for the process.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"

class IndentedTraceC;
class NPrefsC;
class OSVersionInfoC;
class PrefInfoC;
class TaskC;

typedef long TaskIdT;
// One step of the task set-up; false stops Initialise.
typedef BooleanT (*InitTaskPartT)(TaskC* task);

// The task list is not locked: tasks are made on first use, normally by the
// main thread before others start.
class TaskC {
public:
    // Objects start zero-filled.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // Sets the id, files the task at the head of the list and makes its
    // operating-system record.
    TaskC();
    // Unlinks the task; the preference objects and trace flags stay with
    // their owners.
    ~TaskC();
    TaskC(const TaskC&) = delete;
    TaskC& operator=(const TaskC&) = delete;

    // The only task when there is exactly one, else GetCurrentTask().
    static TaskC* CurrentTask();
    // FindCurrentTask(), or a new task when there is none.
    static TaskC* GetCurrentTask();
    // The most recently made task, or null.
    static TaskC* FindCurrentTask();

    // GetTaskParts on the current task.
    static TaskC* Initialise(int* argc, char** argv, const char* family, int version,
                             InitTaskPartT* parts, int nparts);
    // Makes the preference information when the task has none; removes each
    // "-vyrprefs <path>" pair from argv (the last path counts; the option as
    // the last argument stays); builds the preference chain when there is
    // none or a path was given; then runs the parts in order. Null when a
    // part fails (what was set up stays), else this task.
    TaskC* GetTaskParts(int* argc, char** argv, const char* family, int version,
                        InitTaskPartT* parts, int nparts);

    PrefInfoC* GetPrefInfo() { return pref_info_p; }
    NPrefsC*& GetPrefs() { return prefs_p; }
    IndentedTraceC* GetDevTrcFlgs() { return DevTrcFlgs_p; }

    TaskIdT task_id;
    TaskC* next_task_p;
    PrefInfoC* pref_info_p;        // owned; null until Initialise
    NPrefsC* prefs_p;              // owned; null until Initialise
    IndentedTraceC* DevTrcFlgs_p;  // installed by a task part; not owned
    OSVersionInfoC* osvers_p;      // owned

    static TaskC* first_task_p;  // the most recently made task first
    static int num_task;
};

// Removes every "-vyrprefs <path>" pair whose option lies in argv[1] ..
// argv[*argc - 2], shifting the rest down and ending the vector with a null;
// returns the last path, or null.
char* TakePrefsPathArgs(int* argc, char** argv);
