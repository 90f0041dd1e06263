#pragma once

#include <QComboBox>

// A combo box read out by its caption: a class of its own, so that its
// accessibility is looked up before Qt's own for every QComboBox.
class CaptionedComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// A combo box's accessible name on this desktop is its current text: a screen
// reader would read "07:08" where the box means "时间". Installed once, this
// names every CaptionedComboBox and DropDownBox by its accessible name (its
// text when it has none), its text staying its value.
void installNamedComboAccessibility();
