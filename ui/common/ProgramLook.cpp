/*
 * Builds the program's fonts through programFont, and fills a GridLook from a palette: the bold
 * System font plus the text, base and highlighted-text colours.
 */
#include "ui/common/ProgramLook.h"

#include "platform/Fonts.h"

QFont systemBoldFont()
{
    return programFont(QStringLiteral("System"), 12, true);
}

QFont songBoldFont()
{
    return programFont(QStringLiteral("宋体"), 9, true);
}

GridLook programGridLook(const QPalette &palette)
{
    GridLook look;
    look.font = systemBoldFont();
    look.textColour = palette.color(QPalette::Text);
    look.background = palette.color(QPalette::Base);
    look.highlightTextColour = palette.color(QPalette::HighlightedText);
    return look;
}
