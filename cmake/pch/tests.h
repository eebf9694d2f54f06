// The headers nearly every test file reads, parsed once per build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "library.h"
