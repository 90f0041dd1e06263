// Feeds arbitrary bytes to the settings reader as the content of Tavrel.ini.
// The first byte chooses how: even, the rest is the file as a user may have
// edited it; odd, the rest is a password prefix, written into the file by
// Qt's own INI writer. Run:
//   fuzz_settings_file fuzz/corpus/settings_file
#include "core/rules/DeleteRules.h"
#include "core/store/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// A folder for each input in turn, from a ring of them: Qt's INI reader keeps
// what it read of a file by its name, size and time, and an input written
// within the same millisecond as an earlier one of equal size would be taken
// for it. A thousand inputs later the file's time has moved on.
QString nextFolder()
{
    static QTemporaryDir base;
    static unsigned next = 0;
    const QString folder = base.filePath(QString::number(next++ % 1000));
    QDir().mkpath(folder);
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool writtenByQt = data[0] & 1;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString folder = nextFolder();
    const QString path = QDir(folder).filePath(kSettingsFileName);
    QFile::remove(path);

    QString written;
    if (writtenByQt) {
        written = QString::fromUtf8(rest);
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Delete/PasswordPrefix"), written);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return 0;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(rest) != rest.size())
            std::abort();
    }

    bool warned = false;
    const Settings settings(folder, [&](const QString &) { warned = true; });
    const QString prefix = settings.deletionPasswordPrefix();

    // Always a prefix someone can type: never empty, never an undecodable byte.
    if (prefix.isEmpty() || prefix.contains(QChar::ReplacementCharacter))
        std::abort();
    // A problem told means the default is used.
    if (warned && prefix != DeletionPassword::kDefaultPrefix)
        std::abort();
    // A prefix written by Qt's own INI writer reads back as written.
    if (writtenByQt && !written.isEmpty() && !written.contains(QChar::ReplacementCharacter) && prefix != written)
        std::abort();
    // The same file gives the same prefix at every read.
    if (Settings(folder, {}).deletionPasswordPrefix() != prefix)
        std::abort();
    return 0;
}
