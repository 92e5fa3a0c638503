// The fakes are header-only; this unit gives the library something to build.
#include "core/platform/fake/fakeaudiooutput.h"
#include "core/platform/fake/fakeclock.h"
#include "core/platform/fake/fakedialogs.h"
#include "core/platform/fake/fakeinstancelock.h"
#include "core/platform/fake/faketrayicon.h"
