#include "TwinState.h"

// Deliberately of default visibility: the module build must still keep the
// library's symbols inside each module.
__attribute__((visibility("default"))) int sharedCounter = 0;

int BumpSharedCounter() { return ++sharedCounter; }
