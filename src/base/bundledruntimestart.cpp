// Compiled into each of our programs (not into the libraries tests link):
// before main() runs, the program keeps the environment it was given and
// points Qt at the bundled runtime it runs from.
#include "base/bundledruntime.h"

__attribute__((constructor)) static void prepareBundledRuntime()
{
    gd::runtime::prepare();
}
