// Tries to become the one running copy for a key.
//   instance_probe <key>        prints "acquired" (exit 0) or "refused" (exit 1)
//   instance_probe <key> hold   after "acquired", keeps the lock until it is killed
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: instance_probe <key> [hold]\n");
        return 2;
    }
    SingleInstance instance(args.at(1));
    if (!instance.acquire()) {
        std::printf("refused\n");
        return 1;
    }
    std::printf("acquired\n");
    std::fflush(stdout);
    if (args.size() > 2 && args.at(2) == QLatin1String("hold"))
        return app.exec();
    return 0;
}
