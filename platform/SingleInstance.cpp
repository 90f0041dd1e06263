#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// The session's runtime folder, or the temporary folder where there is none (a
// start outside a desktop session, where Qt would only warn and improvise one).
QString lockFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && QDir().mkpath(runtime))
            return runtime;
    }
    return QDir::tempPath();
}

} // namespace

SingleInstance::SingleInstance(const QString &key) : m_lock(lockFilePath(key))
{
    // Age never makes a lock stale: only a holder that no longer runs does.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    if (m_lock.isLocked())
        return true;
    // No waiting: a live holder refuses at once, a dead holder's lock is taken over at once.
    return m_lock.tryLock(0);
}

QString SingleInstance::lockFilePath(const QString &key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    // The user id keeps users of a shared temporary folder from blocking each other.
    const QString name = QStringLiteral("Tavrel-%1-%2.lock").arg(QString::fromLatin1(hash)).arg(::getuid());
    return QDir(lockFolder()).filePath(name);
}
