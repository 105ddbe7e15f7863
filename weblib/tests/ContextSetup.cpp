// Every test of this binary runs with a task context environment.
#include "envlib/tests/EnvTestSupport.h"

namespace {

envtest::ContextChainT g_chain(0);

}  // namespace
