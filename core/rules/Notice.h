#pragma once

#include <QString>

// A message box a command asks a window to show, as data: the rules decide the
// title, text, icon and buttons; the window only maps them onto its boxes.
struct Notice {
    enum class Icon { None, Information, Exclamation, Critical };
    enum class Buttons { Ok, YesNo };

    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;

    friend bool operator==(const Notice &, const Notice &) = default;
};

// An input box a command asks for: the window opens it 3000 twips from the
// screen's left and top with an empty default text; Cancel returns an empty text.
struct InputRequest {
    QString title;
    QString prompt;

    friend bool operator==(const InputRequest &, const InputRequest &) = default;
};

// The title of a box that has no title of its own.
inline const QString kApplicationTitle = QStringLiteral("Morlen");
