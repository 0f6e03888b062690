#include <QApplication>

#include "Main_Window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Main_Window window;
    window.Start();
    return QApplication::exec();
}
