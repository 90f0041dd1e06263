// tavrel-bench-calendar FILE COUNT: writes the import benchmark's calendar of
// COUNT events of mixed kinds to FILE.
#include "CalendarGenerator.h"

#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavrel-bench-calendar FILE COUNT\n");
        return 2;
    }
    QFile file(QFile::decodeName(argv[1]));
    const QByteArray bytes = generateCalendar(std::atoi(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
