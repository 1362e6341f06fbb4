#pragma once

// Resource numbers shared by tessitore.rc and the toolkit.
#define TESSITORE_ICON 101
