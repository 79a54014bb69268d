// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog templates as data: every control with its id, kind, text, position and size in dialog
// units and its styles, in template order (which is also the tab order).
#pragma once

#include <cstdint>
#include <span>

enum class ControlKind { PushButton, Edit, Label, ResultField, GroupBox, Icon };

// Styles a control can carry.
enum ControlStyle : uint32_t {
    kTabStop = 1u << 0,        // takes the keyboard focus by Tab
    kGroup = 1u << 1,          // starts a group
    kDefaultButton = 1u << 2,  // Enter activates it unless another push button has the focus
    kBorder = 1u << 3,
    kAlignRight = 1u << 4,
    kAutoHScroll = 1u << 5,
    kSunken = 1u << 6,
    kNoPrefix = 1u << 7,  // ampersands shown as typed
};

struct ControlTemplate {
    int id;  // IDC_STATIC (-1) for controls without an id
    ControlKind kind;
    const char* text;  // for an icon control: the resource id of the icon, as text
    int x;
    int y;
    int width;
    int height;
    uint32_t styles;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int width;
    int height;
    const char* fontFace;
    int fontPointSize;
    std::span<const ControlTemplate> controls;
};

const DialogTemplate& GetDialogTemplate(int id);

// The string table; an unknown id yields the empty text.
const char* LoadResourceString(int id);
