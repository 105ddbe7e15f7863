// sxc_dump [--platform P --gui G] [--save OUT] FILE
// Prints the header list and then the items of a contents index as
// regenerated lines; with --platform only the lines of included branches.
// --save writes the index read to OUT. Exits 1 with the status value on
// failure.
#include <cstdio>
#include <cstring>
#include <string>

#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebAppC.h"
#include "weblib/WebHdrC.h"
#include "weblib/WebLineC.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: sxc_dump [--platform P --gui G] [--save OUT] FILE\n");
    return 2;
}

int Fail(WebStatusT p_eStatus, const char* p_sWhat) {
    fprintf(stderr, "sxc_dump: %s: status %d\n", p_sWhat, static_cast<int>(p_eStatus));
    return 1;
}

void Print(WebLineC* p_pLine) {
    p_pLine->Calculate();
    printf("%s\n", p_pLine->Line() != nullptr ? p_pLine->Line() : "");
}

}  // namespace

int main(int argc, char** argv) {
    const char* platform = nullptr;
    const char* gui = nullptr;
    const char* save = nullptr;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (strcmp(argv[i], "--platform") == 0 && hasValue) {
            platform = argv[++i];
        } else if (strcmp(argv[i], "--gui") == 0 && hasValue) {
            gui = argv[++i];
        } else if (strcmp(argv[i], "--save") == 0 && hasValue) {
            save = argv[++i];
        } else if (file == nullptr && (argv[i][0] != '-' || strcmp(argv[i], "-") == 0)) {
            file = argv[i];
        } else {
            return Usage();
        }
    }
    if (file == nullptr || (gui != nullptr && platform == nullptr)) return Usage();
    env_EnvironmentC env;
    SXContextC::Current().SetEnv(env);

    WebAppC app(0);
    FILE* fp = app.OpenIndex("", "", file);
    if (fp == nullptr) return Fail(STATUS_BAD_ARG, file);
    if (!app.ReadHeaders(fp)) {
        if (fp != stdin) fclose(fp);
        return Fail(STATUS_BAD_ARG, "no headers");
    }
    for (WebLineC* l = app.FirstHeader(); l != nullptr; l = l->Next()) Print(l);
    WebStatusT status = STATUS_OK;
    if (platform != nullptr) {
        for (WebLineC* l = app.FirstItem(); l != nullptr; l = l->Next()) Print(l);
        while (WebLineC* line = app.NextMatchingLine(fp, platform, gui != nullptr ? gui : "")) {
            Print(line);
            app.AddLine(line);
        }
        if (ferror(fp)) status = STATUS_BAD_DATA;
    } else {
        status = app.ReadLines(fp);
        for (WebLineC* l = app.FirstItem(); l != nullptr; l = l->Next()) Print(l);
    }
    if (fp != stdin) fclose(fp);
    if (status != STATUS_OK) return Fail(status, "reading");
    if (save != nullptr) {
        status = app.Save(save);
        if (status != STATUS_OK) return Fail(status, save);
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
