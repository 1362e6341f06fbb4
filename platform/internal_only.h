#pragma once

// Included first by each header under a platform room's internal/ folder: those are the rooms'
// own halves and the hosts' hooks, which only the platform targets, the hosts' toolkits and the
// tests that link platform_internal see. The core reaches the layer through the rooms' public
// headers alone, so a core file that includes an internal one fails to build here.

#ifndef TESSITORE_PLATFORM_INTERNAL
#error "an internal header of platform/: the core includes only the rooms' public headers (platform/<room>/*.h)"
#endif
