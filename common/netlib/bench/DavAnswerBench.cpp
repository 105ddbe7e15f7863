// The readers of a WebDAV answer against expat parsing the same text, side
// by side: the resource-type reader over a whole answer and the listing
// reader fed in the pieces a connection gives, on answers of 1 MB and
// 16 MB full of elements without a prefix (the shape that once made the
// resource-type reader walk back over the text for every tag). A ratio
// that stays put from 1 MB to 16 MB shows the cost is linear.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <algorithm>
#include <string>

#include "common/benchkit/PairedBench.h"
#include "common/file/FileNameC.h"
#include "common/netlib/DavListingC.h"
#include "common/netlib/DavResourceType.h"

namespace {

// A depth-1 listing of /up/ of about p_Bytes: members holding many small
// elements written without a prefix, the collection's type in the last
// one only.
std::string answer(size_t p_Bytes) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus xmlns:D=\"DAV:\">"
                       "<D:response><D:href>/up/</D:href></D:response>";
    std::string filler;
    for (int i = 0; i < 40; ++i) filler += "<getetag a=\"1\">x</getetag><lockdiscovery/>";
    for (size_t n = 0; text.size() < p_Bytes; ++n) {
        text += "<D:response><D:href>/up/f" + std::to_string(n) + "</D:href><D:propstat><D:prop>" + filler +
                "<D:resourcetype/></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    }
    text += "<D:response><D:href>/up/last/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
            "</D:resourcetype></D:prop></D:propstat></D:response></D:multistatus>";
    return text;
}

struct CountSinkT : FileListSinkI {
    ActionT addFile(FileNameC* n) override { return take(n); }
    ActionT addDir(FileNameC* n) override { return take(n); }
    ActionT warning(const FileNameC*, ErrorT) override { return Continue; }
    ActionT take(FileNameC* n) {
        delete n;
        ++count;
        return Continue;
    }
    size_t count = 0;
};

void countElement(void* p_Count, const XML_Char*, const XML_Char**) { ++*static_cast<size_t*>(p_Count); }

// The reference: expat reads the whole text, counting its elements.
void expatParse(const std::string& p_Text) {
    size_t elements = 0;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &elements);
    XML_SetStartElementHandler(parser, countElement);
    const XML_Status status = XML_Parse(parser, p_Text.data(), static_cast<int>(p_Text.size()), 1);
    XML_ParserFree(parser);
    if (status != XML_STATUS_OK || elements == 0) abort();
}

void BM_DavResourceTypeVsExpat(benchmark::State& p_State) {
    const std::string text = answer(static_cast<size_t>(p_State.range(0)) << 20);
    benchkit::runPaired(
        p_State, 6, 1,
        [&] {
            if (!DavNamesCollection(text)) abort();
        },
        [&] { expatParse(text); });
    p_State.SetBytesProcessed(static_cast<int64_t>(text.size()) * p_State.iterations());
}

void BM_DavListingVsExpat(benchmark::State& p_State) {
    const std::string text = answer(static_cast<size_t>(p_State.range(0)) << 20);
    const size_t piece = 16 * 1024;
    benchkit::runPaired(
        p_State, 6, 1,
        [&] {
            CountSinkT sink;
            DavListingC listing(&sink, 0);
            for (size_t at = 0; at < text.size(); at += piece) {
                listing.Feed(text.data() + at, std::min(piece, text.size() - at));
            }
            listing.Finish();
            if (sink.count == 0) abort();
        },
        [&] { expatParse(text); });
}

}  // namespace

BENCHMARK(BM_DavResourceTypeVsExpat)->Arg(1)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DavListingVsExpat)->Arg(1)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
