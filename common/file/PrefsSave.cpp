// PrefsC saves: overwriting and merging, each through a temporary file
// renamed over the old one.
#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/PrefsC.h"
#include "common/file/PrefsLineReaderC.h"
#include "common/file/PrefsMergeC.h"
#include "common/file/ReplacingWriterC.h"

namespace {

FileNameC nameOf(const char* text) { return FileNameC(StringC(text, StringC::CC_SYS8)); }

StringC tempPrefix(const FileNameC& target) {
    return target.getBase(StringC()) + StringC(".", StringC::CC_ASCII);
}

const StringC& tempSuffix() {
    static const StringC s_suffix(".tmp", StringC::CC_ASCII);
    return s_suffix;
}

bool mergeInto(PrefsC& prefs, const FileNameC& in, const FileNameC& out, const StringC& prefix,
               const StringC& suffix) {
    ReplacingWriterC writer(out, prefix, suffix);
    if (!writer.good()) {
        return false;
    }
    PrefsLineReaderC reader;
    // Only a missing input counts as empty: one that exists but cannot be
    // read must not be replaced by the object's part of it.
    if (!reader.open(in) && FileService()->exists(&in)) {
        return false;
    }
    PrefsMergeC merge(prefs, writer);
    return merge.run(&reader) && writer.commit();
}

}  // namespace

BooleanT PrefsC::Save(const char* filename_p, BooleanT merge, const char* mergefrom_p) {
    AutoRollbackErrorCheckpointC rollback;
    const char* target = filename_p != nullptr ? filename_p : CurrentFileName_p;
    if (target == nullptr || target[0] == '\0') {
        return false;
    }
    if (!merge) {
        return SaveOverwrite(target);
    }
    const FileNameC out = nameOf(target);
    if (mergefrom_p != nullptr) {
        const FileNameC in = nameOf(mergefrom_p);
        return SaveMergeAs(&in, &out);
    }
    return SaveMerge(&out);
}

BooleanT PrefsC::SaveOverwrite(const char* filename_p) {
    AutoRollbackErrorCheckpointC rollback;
    if (filename_p == nullptr || filename_p[0] == '\0') {
        return false;
    }
    const FileNameC target = nameOf(filename_p);
    ReplacingWriterC writer(target, tempPrefix(target), tempSuffix());
    for (PrefsSectionElem* elem = sectlist_p; elem != nullptr; elem = elem->ps_next_p) {
        if (elem->ps_dirty == SEC_REMOVE) {
            continue;
        }
        writer.write("\n[");
        writer.write(elem->ps_name_p);
        writer.write("]\n\n");
        for (PrefsKeyElem* key = elem->ps_sec_p->keylist_p; key != nullptr; key = key->ke_next_p) {
            if (key->ke_dirty == KEY_REMOVE) {
                continue;
            }
            if (key->ke_name_p[0] != '\0') {
                writer.write(key->ke_name_p);
                writer.write("=");
            }
            writer.write(key->ke_value_p);
            writer.write("\n");
        }
    }
    if (!writer.commit()) {
        return false;
    }
    // The object is now the file's content; the marks are spent when that
    // file is the object's own.
    if (CurrentFileName_p == nullptr || nameOf(CurrentFileName_p).compareTo(&target) == 0) {
        settle();
    }
    return true;
}

BooleanT PrefsC::SaveMerge(const FileNameC* filename_p) {
    AutoRollbackErrorCheckpointC rollback;
    if (filename_p == nullptr) {
        return false;
    }
    static const StringC s_prefix("pref", StringC::CC_ASCII);
    static const StringC s_suffix(".ini", StringC::CC_ASCII);
    if (!mergeInto(*this, *filename_p, *filename_p, s_prefix, s_suffix)) {
        return false;
    }
    settle();
    return true;
}

BooleanT PrefsC::SaveMergeThrough(int in_fd, ReplacingWriterC& out) {
    AutoRollbackErrorCheckpointC rollback;
    PrefsLineReaderC reader;
    if (!out.good() || (in_fd >= 0 && !reader.open(in_fd))) {
        return false;
    }
    PrefsMergeC merge(*this, out);
    if (!merge.run(&reader) || !out.commit()) {
        return false;
    }
    settle();
    return true;
}

BooleanT PrefsC::SaveMergeAs(const FileNameC* infilename_p, const FileNameC* outfilename_p) {
    AutoRollbackErrorCheckpointC rollback;
    if (infilename_p == nullptr || outfilename_p == nullptr) {
        return false;
    }
    if (!mergeInto(*this, *infilename_p, *outfilename_p, tempPrefix(*outfilename_p),
                   tempSuffix())) {
        return false;
    }
    // The marks tell what differs from the merged file; they are spent only
    // when the output replaced that file.
    if (infilename_p->compareTo(outfilename_p) == 0) {
        settle();
    }
    return true;
}
