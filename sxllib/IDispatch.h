// The automation base of the context library's component classes. It has
// no operations here; it only takes its place among the bases.
#pragma once

class IDispatch {};
