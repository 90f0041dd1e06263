// Tries to become the one running copy for a data folder.
//   instance_probe <folder>        prints "acquired" (exit 0), "refused" (exit 1) or "failed" (exit 3)
//   instance_probe <folder> hold   after "acquired", keeps the lock and listens on the channel,
//                                  printing "shown" for every request, until it is killed
//   instance_probe <folder> ask    asks the running copy to show its window: "handed over"
//                                  (exit 0) or "no answer" (exit 1)
// INSTANCE_PROBE_LOCK_FOLDER, when set, puts the lock there instead of the user's private folder.
#include "platform/InstanceChannel.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: instance_probe <folder> [hold|ask]\n");
        return 2;
    }
    const QString folder = args.at(1);
    const QString mode = args.size() > 2 ? args.at(2) : QString();
    if (mode == QLatin1String("ask")) {
        const bool answered = InstanceChannel::askToShow(SingleInstance::channelName(folder), 3000);
        std::printf(answered ? "handed over\n" : "no answer\n");
        return answered ? 0 : 1;
    }
    const QString lockFolder = qEnvironmentVariable("INSTANCE_PROBE_LOCK_FOLDER");
    SingleInstance instance(folder, lockFolder.isEmpty() ? SingleInstance::privateFolder() : lockFolder);
    switch (instance.acquire()) {
    case SingleInstance::Result::RunningElsewhere:
        std::printf("refused\n");
        return 1;
    case SingleInstance::Result::Failed:
        std::printf("failed\n");
        return 3;
    case SingleInstance::Result::Acquired:
        break;
    }
    if (mode != QLatin1String("hold")) {
        std::printf("acquired\n");
        return 0;
    }
    InstanceChannel channel(SingleInstance::channelName(folder));
    QObject::connect(&channel, &InstanceChannel::showRequested, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    const bool listening = channel.listen();
    std::printf(listening ? "acquired\n" : "acquired without channel\n");
    std::fflush(stdout);
    return app.exec();
}
