// SPDX-License-Identifier: GPL-3.0-or-later
// Marks a text that the window shows, for the translation tools, in plain data with no Qt:
// QT_TRANSLATE_NOOP("Veltrane", "text") is the text itself, as Qt defines it; the window
// translates it where it shows it (ui/shown_text.h). Every text of the program is in the one
// context "Veltrane".
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
