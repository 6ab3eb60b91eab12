// A second process for the website-icon tests:
//   iconfetch_helper <url>   starts a fetch of the site's icon and quits as soon as its standard input
//                            closes, the way the application quits while a fetch is under way
#include "ring/websiteicons.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    RingItems::fetchIcon(QUrl(app.arguments().at(1)));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    return app.exec();
}
