// A separate process that does one write of the data file or one whole-file
// write, so the tests can run it with the fault shim preloaded.
//
//   fault_writer append <folder> <summary>   appends one record
//   fault_writer rewrite <folder> <summary>  rewrites the file as that one record
//   fault_writer many <folder> <count>       appends that many records in one append, as an import does
//   fault_writer whole <file> <text>         writes the text as the whole file
//   fault_writer read <folder> -             reads every record of the data file
//
// Prints "shim loaded" or "shim absent", then "ok", "failed <detail>" or
// "maybe <detail>" (the write failed but may be stored); a read prints
// "whole <records>" or "partial <records>".

#include "core/datafile/DurableFile.h"
#include "core/datafile/ScheduleFile.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// Unbuffered, and nothing else to hold back.
void say(const QByteArray &line)
{
    const QByteArray text = line + '\n';
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.constData() + done, size_t(text.size() - done));
        if (n <= 0)
            std::_Exit(3);
        done += n;
    }
}

int report(const WriteResult &result)
{
    if (result.ok())
        say("ok");
    else
        say((result.mayBeStored() ? "maybe " : "failed ") + result.file.detail().toUtf8());
    return 0;
}

ScheduleRecord recordWith(const QString &summary)
{
    return {QStringLiteral("05-12"), QStringLiteral("09:30"), summary, QStringLiteral("指定那天")};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s append|many|rewrite|whole|read <path> <text>\n", argv[0]);
        return 1;
    }
    const QByteArray mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString text = QString::fromLocal8Bit(argv[3]);
    say(dlsym(RTLD_DEFAULT, "failshim_loaded") ? "shim loaded" : "shim absent");
    if (mode == "append")
        return report(ScheduleFile(path).appendRecord(recordWith(text)));
    if (mode == "many") {
        QList<ScheduleRecord> records;
        for (int i = 0; i < text.toInt(); ++i)
            records.append(recordWith(QStringLiteral("事件%1").arg(i)));
        return report(ScheduleFile(path).appendRecords(records));
    }
    if (mode == "rewrite")
        return report(ScheduleFile(path).rewriteAll({recordWith(text)}));
    if (mode == "read") {
        const ReadResult read = ScheduleFile(path).readAll();
        say((read.readWhole ? "whole " : "partial ") + QByteArray::number(read.records.size()));
        return 0;
    }
    if (mode == "whole") {
        const QString error = DurableFile::writeWhole(path, text.toUtf8()).detail();
        say(error.isEmpty() ? QByteArray("ok") : "failed " + error.toUtf8());
        return 0;
    }
    return 1;
}
