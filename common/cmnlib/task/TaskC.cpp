#include "common/cmnlib/task/TaskC.h"

#include <cstring>
#include <new>

#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/OpaqueFunction.h"
#include "common/cmnlib/OSVersionInfoC.h"
#include "common/cmnlib/task/NPrefsC.h"
#include "common/cmnlib/task/PrefInfoC.h"

TaskC* TaskC::first_task_p = nullptr;
int TaskC::num_task = 0;

CMN_OPAQUE void* TaskC::operator new(size_t size) {
    void* p = ::operator new(size);
    memset(p, 0, size);
    return p;
}

CMN_OPAQUE void TaskC::operator delete(void* p) { ::operator delete(p); }

// Every member is set here as well: the compiler may treat the storage as
// undefined before the constructor and drop the zero-filling.
TaskC::TaskC()
    : task_id(GetTaskId()),
      next_task_p(first_task_p),
      pref_info_p(nullptr),
      prefs_p(nullptr),
      DevTrcFlgs_p(nullptr),
      osvers_p(new OSVersionInfoC) {
    first_task_p = this;
    ++num_task;
}

TaskC::~TaskC() {
    delete osvers_p;
    for (TaskC** link = &first_task_p; *link != nullptr; link = &(*link)->next_task_p) {
        if (*link == this) {
            *link = next_task_p;
            --num_task;
            break;
        }
    }
}

TaskC* TaskC::CurrentTask() { return num_task == 1 ? first_task_p : GetCurrentTask(); }

TaskC* TaskC::GetCurrentTask() {
    TaskC* task = FindCurrentTask();
    return task != nullptr ? task : new TaskC;
}

TaskC* TaskC::FindCurrentTask() { return first_task_p; }

TaskC* TaskC::Initialise(int* argc, char** argv, const char* family, int version,
                         InitTaskPartT* parts, int nparts) {
    return CurrentTask()->GetTaskParts(argc, argv, family, version, parts, nparts);
}

char* TakePrefsPathArgs(int* argc, char** argv) {
    if (argc == nullptr || argv == nullptr) return nullptr;
    char* path = nullptr;
    int i = 1;
    while (i < *argc - 1) {
        if (argv[i] == nullptr || strcmp(argv[i], "-vyrprefs") != 0) {
            ++i;
            continue;
        }
        path = argv[i + 1];
        memmove(&argv[i], &argv[i + 2], static_cast<size_t>(*argc - i - 2) * sizeof(char*));
        *argc -= 2;
        argv[*argc] = nullptr;
    }
    return path;
}

TaskC* TaskC::GetTaskParts(int* argc, char** argv, const char* family, int version,
                           InitTaskPartT* parts, int nparts) {
    if (pref_info_p == nullptr) {
        pref_info_p = new PrefInfoC(argc != nullptr ? *argc : 0, argv, family, version);
    }
    char* path = TakePrefsPathArgs(argc, argv);
    if (prefs_p == nullptr || path != nullptr) {
        delete prefs_p;
        prefs_p = nullptr;
        prefs_p = new NPrefsC(path, &prefs_p);  // stored through the owner already
    }
    for (int i = 0; i < nparts; ++i) {
        if (parts == nullptr || parts[i] == nullptr || !parts[i](this)) return nullptr;
    }
    return this;
}
