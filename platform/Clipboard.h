#pragma once

#include <QImage>
#include <QString>

// The system clipboard. The windows put texts and pictures there through this so
// tests can read what was put.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
    virtual void setImage(const QImage &image) = 0;
};

// The desktop's clipboard, for other programs to paste from.
class QtClipboard final : public Clipboard {
public:
    void setText(const QString &text) override;
    void setImage(const QImage &image) override;
};
