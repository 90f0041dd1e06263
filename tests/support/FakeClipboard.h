#pragma once

#include "platform/Clipboard.h"

// Holds what the program last put on the clipboard. Like the desktop's
// clipboard, a new text drops the picture and a new picture drops the text.
class FakeClipboard final : public Clipboard {
public:
    QString text;
    QImage image;
    int textsSet = 0;
    int imagesSet = 0;

    void setText(const QString &t) override
    {
        text = t;
        image = QImage();
        ++textsSet;
    }
    void setImage(const QImage &i) override
    {
        image = i;
        text.clear();
        ++imagesSet;
    }
};
