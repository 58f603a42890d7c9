#include <QApplication>

#include <gtest/gtest.h>

// Tests run inside a QApplication so that signals, timers, widgets and QML work
// the same way as in the program, on the offscreen platform with Qt Quick's software renderer
// (no GL context there) whether started by CTest, the test script or by hand.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
