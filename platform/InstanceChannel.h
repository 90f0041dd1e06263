#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The running copy's ear for later starts: a local socket beside the lock
// (SingleInstance::channelName), open to the same user only. A second start
// connects, asks for the main window and ends; the running copy shows it.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QString name, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Starts listening. Only the holder of the lock calls this, so a socket file
    // left at the name is a dead copy's and is removed first. False when the
    // socket cannot be created; the program then runs without it.
    bool listen();

    // Asks the copy listening at name to show its main window. Tries again for
    // up to timeoutMs (a copy that has just started may not listen yet); true
    // when it confirmed.
    static bool askToShow(const QString &name, int timeoutMs);

signals:
    void showRequested();

private:
    void serve();

    QString m_name;
    QLocalServer *m_server;
};
