// Preloaded into a test's sxtrack run: the run kills itself (SIGKILL) the
// moment a rename has given an entry of a chosen folder a chosen name, so
// a test stops it exactly there, however loaded the machine is. A watcher
// from outside reacts only some time after the step, and inotify folds a
// rename into the one before it when both carry the same name and the
// watcher has read neither yet.
//
// SXTEST_KILL_FOLDER   the folder (compared by device and inode)
// SXTEST_KILL_NAME     the entry's name, or its start with SXTEST_KILL_PREFIX=1
// SXTEST_KILL_SUFFIX   with SXTEST_KILL_PREFIX=1, what the name ends with
// SXTEST_KILL_SKIP     how many such renames go by first
// SXTEST_KILL_ACTION   in place of the kill: "readonly" remounts the folder
//                      (a bind mount of its own, in a private mount
//                      namespace) read-only; "immutable" makes the entry
//                      immutable. The run goes on either way.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <linux/fs.h>
#include <unistd.h>

// What the hook puts in front of the C library's own.
#define HOOK __attribute__((visibility("default")))

typedef int (*RenameF)(const char*, const char*);
typedef int (*RenameAtF)(int, const char*, int, const char*);
typedef int (*RenameAt2F)(int, const char*, int, const char*, unsigned);

static int s_Seen;  // the renames that named the entry so far

static const char* setting(const char* p_Name) {
    const char* value = getenv(p_Name);
    return value == NULL ? "" : value;
}

static int nameMatches(const char* p_Entry) {
    const char* name = setting("SXTEST_KILL_NAME");
    if (strcmp(setting("SXTEST_KILL_PREFIX"), "1") != 0) return strcmp(p_Entry, name) == 0;
    const char* suffix = setting("SXTEST_KILL_SUFFIX");
    const size_t n = strlen(name);
    const size_t length = strlen(p_Entry);
    const size_t tail = strlen(suffix);
    return strncmp(p_Entry, name, n) == 0 &&
           (tail == 0 || (length >= n + tail && strcmp(p_Entry + length - tail, suffix) == 0));
}

// Whether p_To (below p_Dir like renameat's target) now names the entry.
static int isTheStep(int p_Dir, const char* p_To) {
    const char* slash = strrchr(p_To, '/');
    const char* entry = slash == NULL ? p_To : slash + 1;
    if (setting("SXTEST_KILL_FOLDER")[0] == '\0' || !nameMatches(entry)) return 0;
    char folder[4096];
    if (slash == NULL) {
        snprintf(folder, sizeof folder, ".");
    } else {
        snprintf(folder, sizeof folder, "%.*s", slash == p_To ? 1 : (int)(slash - p_To), p_To);
    }
    struct stat want, got;
    if (stat(setting("SXTEST_KILL_FOLDER"), &want) != 0 || fstatat(p_Dir, folder, &got, 0) != 0) return 0;
    return want.st_dev == got.st_dev && want.st_ino == got.st_ino;
}

// What the step does to the run; a failure ends it as the kill would.
static void act(int p_Dir, const char* p_To) {
    const char* action = setting("SXTEST_KILL_ACTION");
    if (strcmp(action, "readonly") == 0) {
        if (mount(NULL, setting("SXTEST_KILL_FOLDER"), NULL, MS_REMOUNT | MS_BIND | MS_RDONLY, NULL) == 0) return;
    } else if (strcmp(action, "immutable") == 0) {
        const int fd = openat(p_Dir, p_To, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        int flags = 0;
        const int done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0) close(fd);
        if (done) return;
    }
    kill(getpid(), SIGKILL);
}

static void afterRename(int p_Result, int p_Dir, const char* p_To) {
    if (p_Result != 0 || !isTheStep(p_Dir, p_To)) return;
    const int seen = __atomic_fetch_add(&s_Seen, 1, __ATOMIC_SEQ_CST);
    if (seen == atoi(setting("SXTEST_KILL_SKIP"))) act(p_Dir, p_To);
}

// The programs the run starts go without the hook.
__attribute__((constructor)) static void leaveChildrenAlone(void) { unsetenv("LD_PRELOAD"); }

HOOK int rename(const char* p_From, const char* p_To) {
    static RenameF real;
    if (real == NULL) real = (RenameF)dlsym(RTLD_NEXT, "rename");
    const int result = real(p_From, p_To);
    afterRename(result, AT_FDCWD, p_To);
    return result;
}

HOOK int renameat(int p_FromDir, const char* p_From, int p_ToDir, const char* p_To) {
    static RenameAtF real;
    if (real == NULL) real = (RenameAtF)dlsym(RTLD_NEXT, "renameat");
    const int result = real(p_FromDir, p_From, p_ToDir, p_To);
    afterRename(result, p_ToDir, p_To);
    return result;
}

HOOK int renameat2(int p_FromDir, const char* p_From, int p_ToDir, const char* p_To, unsigned p_Flags) {
    static RenameAt2F real;
    if (real == NULL) real = (RenameAt2F)dlsym(RTLD_NEXT, "renameat2");
    const int result = real(p_FromDir, p_From, p_ToDir, p_To, p_Flags);
    afterRename(result, p_ToDir, p_To);
    return result;
}
