#include "common/ipc/MainThreadC.h"

#include "common/cmnlib/assert.h"

MainThreadC::MainThreadC() : ThreadC(UnfiledT()) {
    thread_id = currentId();
    state = THREAD_STATE_RUNNING;
    errbuf = getErrBuf(2);
    errbuf->retain();
    threads->put(thread_id, this);
    thread_main = this;
}

MainThreadC::~MainThreadC() {}

int MainThreadC::run() {
    CMN_ASSERT_MSG(false, "Can't run main thread\n");
    return 0;
}
