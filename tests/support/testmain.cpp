#include "platform/volume/inprocesssystemvolume.h"
#include "triggers/triggerservices.h"

#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    for (const char* font :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    // Tests run in parallel against one sound server: none may move its
    // master volume but the test of that, which opens its own connection.
    InProcessSystemVolume masterVolume;
    TriggerServices::setSystemVolume(&masterVolume);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
