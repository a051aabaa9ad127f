/*
 * Builds Qt palettes from seven colours. MakePalette spreads each colour over the roles that share
 * it: buttons take the window colour and tooltips the base colour. It derives the shades Light to
 * Dark from the window colour and gives disabled and placeholder text the dimmed colour. The two
 * Adwaita functions only supply their colour sets, and UsePaletteFromEnvironment installs the dark
 * set when asked.
 */
#include "DesktopPalettes.h"

#include <QApplication>

namespace tessaly {

namespace {

QPalette MakePalette(QColor window, QColor text, QColor base, QColor alternate, QColor highlight,
                     QColor disabledText, QColor link) {
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Link, link);
    // lighter(130) multiplies brightness by 1.3 and darker(170) divides it by 1.7, so Light and
    // Midlight sit above the window colour and Mid and Dark below it.
    p.setColor(QPalette::Light, window.lighter(130));
    p.setColor(QPalette::Midlight, window.lighter(115));
    p.setColor(QPalette::Mid, window.darker(130));
    p.setColor(QPalette::Dark, window.darker(170));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // This runs last so that only the Disabled group changes; the calls above filled every group.
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

} // namespace

QPalette AdwaitaPalette() {
    return MakePalette(QColor(0xf6, 0xf5, 0xf4), QColor(0x2e, 0x34, 0x36), QColor(0xff, 0xff, 0xff),
                       QColor(0xf2, 0xf2, 0xf2), QColor(0x35, 0x84, 0xe4), QColor(0x92, 0x95, 0x95),
                       QColor(0x1b, 0x6a, 0xcb));
}

QPalette AdwaitaDarkPalette() {
    return MakePalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec), QColor(0x2d, 0x2d, 0x2d),
                       QColor(0x38, 0x38, 0x38), QColor(0x15, 0x53, 0x9e), QColor(0x91, 0x91, 0x90),
                       QColor(0x78, 0xae, 0xed));
}

void UsePaletteFromEnvironment(QApplication& app) {
    if (qEnvironmentVariable("TESSALY_PALETTE") == QLatin1String("dark"))
        app.setPalette(AdwaitaDarkPalette());
}

} // namespace tessaly
