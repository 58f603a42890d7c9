#include <QApplication>

#include <gtest/gtest.h>

// Tests run inside a QApplication so that signals, timers, widgets and QML work
// the same way as in the program; CTest selects the offscreen platform.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
