// Another job naming outputs at the same time: claims <count> names "Archive.zip" in <folder> and prints
// each on its own line.
#include "drop/naming.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLatin1(argv[2]).toInt();
    for (int i = 0; i < count; ++i)
        std::printf("%s\n", qPrintable(DropNaming::destination(QStringLiteral("Archive"), std::nullopt, QStringLiteral("zip"), folder)));
    return 0;
}
