#pragma once

#include <QComboBox>

// An editable drop-down box that tells when its list is about to open, so the
// entry form can put the date picker in its place instead.
class DropDownBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        emit dropDown();
        // The handler may have hidden the box (fixed dates use the picker).
        if (isVisible())
            QComboBox::showPopup();
    }

signals:
    void dropDown();
};
