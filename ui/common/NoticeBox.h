#pragma once

#include "core/rules/Notice.h"
#include "platform/Dialogs.h"

// Shows a box a rule asked for; true when the user answered Yes or OK.
inline bool showNotice(Dialogs &dialogs, QWidget *parent, const Notice &notice)
{
    Dialogs::Icon icon = Dialogs::Icon::None;
    switch (notice.icon) {
    case Notice::Icon::Information:
        icon = Dialogs::Icon::Information;
        break;
    case Notice::Icon::Exclamation:
        icon = Dialogs::Icon::Warning;
        break;
    case Notice::Icon::Critical:
        icon = Dialogs::Icon::Critical;
        break;
    case Notice::Icon::None:
        break;
    }
    const auto buttons = notice.buttons == Notice::Buttons::YesNo ? Dialogs::Buttons::YesNo : Dialogs::Buttons::Ok;
    return dialogs.message(parent, notice.title, notice.text, icon, buttons) == Dialogs::Answer::Ok;
}
