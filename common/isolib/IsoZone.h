// The local zone as the ISO time classes see it.
#pragma once

// Loads the platform's time-zone information on the first call of the
// process (tzset), then returns the local zone's standard offset in minutes
// east of UTC (from the platform's timezone value). Later changes of TZ are
// seen once the caller has run tzset again.
int IsoLocalStandardOffset();
