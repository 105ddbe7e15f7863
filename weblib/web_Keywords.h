// Keywords of the deployment agent's catalogue files.
#pragma once

// The catalogue name of the launcher package itself: a description or an
// index of that name is a self-update.
#define MRL_VAL_SELF_CAT "com.corvane.sarnix.launcher"
