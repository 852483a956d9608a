// Daskel: a viewer of sonar log files.
#include <QApplication>

#include "DaskelApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    daskel::CDaskelApp app;
    if (!app.InitInstance(QCoreApplication::arguments())) return 1;
    return application.exec();
}
