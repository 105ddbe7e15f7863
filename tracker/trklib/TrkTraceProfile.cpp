/*
 * Registers the program with the tracer, exactly once on each path, and passes on the trace
 * profile of the current folder only if TrustedFileC accepts it.
 */
#include "tracker/trklib/TrkTraceProfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "common/cmnlib/CmnControls.h"
#include "common/file/TrustedFileC.h"
#include "common/tracing/api/TracerI.h"

namespace {

const char c_profileName[] = "sxtrack.trace";

std::string profilePath() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + c_profileName
                                              : c_profileName;
}

}  // namespace

TrkTraceProfileRefusalT TrkLoadTraceProfile(const char* p_Program, const char* p_Description) {
    TracerI* tracer = getTracer(2);
    struct stat st;
    // lstat does not follow links, so a dangling link counts as present and goes on to be judged.
    // So does a name that fails for another reason, such as a folder without search permission.
    if (lstat(c_profileName, &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        tracer->registerTask(p_Program, nullptr, p_Description);
        return TrkTraceProfileRefusalT();
    }
    TrustedFileC profile;
    if (!profile.Open(c_profileName, TrustedFileC::MUST_EXIST)) {
        tracer->registerTask(p_Program, nullptr, p_Description);
        return {CmnEscapeControls(profilePath()), CmnEscapeControls(profile.Problem())};
    }
    // The tracer opens the name of the judged descriptor, which is that
    // file whatever the name in the folder leads to by now.
    const std::string judged = "/proc/self/fd/" + std::to_string(profile.File());
    // The path names an open descriptor, for example /proc/self/fd/7, so profile must stay alive
    // and open until this call has read it.
    tracer->registerTask(p_Program, judged.c_str(), p_Description);
    return TrkTraceProfileRefusalT();
}
