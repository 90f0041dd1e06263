#pragma once

#include <QByteArray>
#include <QIODevice>

// A write-only device that takes bytes until it holds `capacity` of them, as a
// disk that fills up: the write that crosses the limit is cut short, later ones
// fail. What it took stays readable in `taken`.
class FillingDevice final : public QIODevice {
public:
    explicit FillingDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }

    QByteArray taken;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 room = m_capacity - taken.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = qMin(room, size);
        taken.append(data, n);
        return n;
    }

private:
    qint64 m_capacity;
};
