#pragma once
// A static library with a global counter, linked into both twin modules.
int BumpSharedCounter();
