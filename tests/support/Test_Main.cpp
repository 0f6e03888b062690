// The test programs' main: GoogleTest's own, and a wait at the end for any
// thread still starting (Started_Threads.h).
#include <gtest/gtest.h>

#include "Started_Threads.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Wait_For_Started_Threads();
    return result;
}
