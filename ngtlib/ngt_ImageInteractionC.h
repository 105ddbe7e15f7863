// The image kind on a terminal: it keeps its images and shows nothing.
#pragma once

#include "ngilib/ngi_ImageInteractionI.h"

class ngt_ImageInteractionC : public ngi_ImageInteractionI {};
