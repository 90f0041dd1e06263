#pragma once

#include <QString>
#include <QStringList>

// Starting the program when the user logs in: a desktop entry "Tavrel.desktop"
// in the user's autostart folder (~/.config/autostart), which every
// freedesktop session starts. It runs the program with "--autostart" and any
// arguments the running copy was given that choose its data.
class Autostart {
public:
    // folder: the autostart folder; program: the executable to start.
    Autostart(QString folder, QString program, QStringList arguments);
    virtual ~Autostart() = default;

    // The autostart folder of the user's configuration location.
    static QString userFolder();

    virtual bool isEnabled() const;
    // Writes the entry (replacing an old one whole) or removes it. An empty
    // text on success, otherwise a Chinese sentence naming the file.
    virtual QString enable();
    virtual QString disable();

    QString filePath() const;
    // The entry's text: UTF-8, as desktop entries are.
    QByteArray entryText() const;
    // One argument of an Exec line, quoted where the desktop entry rules want it.
    static QString quoteExecArgument(const QString &argument);

private:
    QString m_folder;
    QString m_program;
    QStringList m_arguments;
};
