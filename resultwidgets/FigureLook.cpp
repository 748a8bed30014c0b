/*
 * Derives the figures' font from the application's window font.
 */
#include "FigureLook.h"

#include "Application.h"

QFont FigureFont()
{
    QFont font = TApplication::WindowFont();
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}
