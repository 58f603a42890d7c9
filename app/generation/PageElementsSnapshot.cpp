#include "app/generation/PageElementsSnapshot.h"

// The type-specific steps live in TextSnapshot.cpp and BarcodeSnapshot.cpp.
