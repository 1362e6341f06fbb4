// The end-to-end tests' program: the real application first, as every Qt widget needs it.

#include <gtest/gtest.h>

#include "tests/window/qt_driver.h"

int main(int argc, char** argv) {
    platform::qt::QtApplication application(argc, argv);
    window_testing::setApplication(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
