/*
 * Carries the one request a later start sends to the running copy. The server side accepts each
 * connection and reads one line; for exactly "show\n" it emits showRequested and answers "ok\n".
 * The client side, askToShow, keeps retrying the connection until a deadline and reports whether
 * that confirmation came back.
 */
#include "platform/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <utility>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
const QByteArray kConfirmation = QByteArrayLiteral("ok\n");
// Bounds how much an unfinished request may buffer before the connection is dropped, and how much
// readLine reads.
constexpr qsizetype kLongestRequest = 64;

} // namespace

InstanceChannel::InstanceChannel(QString name, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::serve);
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::listen()
{
    if (m_name.isEmpty())
        return false;
    // Clears a socket file left at the name; without this, listen fails because the address is in
    // use.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void InstanceChannel::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Each socket deletes itself once disconnected, whether after the reply or after an abort.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request is one short line; anything longer or different is dropped.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest)
                    socket->abort();
                return;
            }
            const QByteArray request = socket->readLine(kLongestRequest);
            if (request != kShowRequest) {
                socket->abort();
                return;
            }
            emit showRequested();
            socket->write(kConfirmation);
            socket->disconnectFromServer();
        });
    }
}

bool InstanceChannel::askToShow(const QString &name, int timeoutMs)
{
    if (name.isEmpty())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(name);
        // At least 1 ms, so an expired deadline never becomes -1, which Qt reads as waiting for
        // ever.
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(kShowRequest);
            socket.flush();
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
                   socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                ;
            return socket.canReadLine() && socket.readLine(kLongestRequest) == kConfirmation;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}
