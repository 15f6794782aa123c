// Test entry: a Qt application object exists for every test, so event loops,
// queued calls and timers work as they do in the program.
#include <gtest/gtest.h>

#ifdef ZUVO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
