#!/usr/bin/env python3
"""Writes the main window, device entry and device page layouts and the
device pictures into data/skin. Run from the repository root; the key
positions of the keyboard page follow the keyboard's key position table."""
import os
from xml.sax.saxutils import escape

SKIN = "data/skin"
_n = [0]

def nid(p):
    _n[0] += 1
    return f"{p}_{_n[0]}"

def prop(name, inner, std=True):
    extra = "" if std else ' stdset="0"'
    return f'<property name="{name}"{extra}>{inner}</property>'

def rect(x, y, w, h):
    return prop("geometry", f"<rect><x>{int(x)}</x><y>{int(y)}</y><width>{int(w)}</width><height>{int(h)}</height></rect>")

def size(name, w, h):
    return prop(name, f"<size><width>{int(w)}</width><height>{int(h)}</height></size>")

def string(name, s, std=True):
    return prop(name, f"<string>{escape(s)}</string>", std)

def widget(cls, name, props="", children="", layout=None):
    body = props
    if layout:
        kind, spacing, margins, items = layout
        m = "".join(prop(k, f"<number>{v}</number>") for k, v in zip(
            ["leftMargin", "topMargin", "rightMargin", "bottomMargin"], margins))
        body += f'<layout class="{kind}" name="{nid("layout")}">{prop("spacing", f"<number>{spacing}</number>")}{m}'
        body += "".join(f"<item>{it}</item>" for it in items) + "</layout>"
    body += children
    return f'<widget class="{cls}" name="{name}">{body}</widget>'

def spacer(horizontal=True, w=0, h=0, fixed=False):
    o = "Qt::Horizontal" if horizontal else "Qt::Vertical"
    p = prop("orientation", f"<enum>{o}</enum>")
    if fixed:
        p += prop("sizeType", "<enum>QSizePolicy::Fixed</enum>")
    p += size("sizeHint", w, h).replace('name="sizeHint"', 'name="sizeHint" stdset="0"')
    return f'<spacer name="{nid("spacer")}">{p}</spacer>'

def document(cls, root):
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <class>{cls}</class>\n {root}\n</ui>\n'

def write(path, text):
    full = os.path.join(SKIN, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)

# ---------------------------------------------------------------- styles
PAGE_QSS = (
    "QWidget#picture_area { background-color: qradialgradient(cx:0.5, cy:0.45, radius:0.8, "
    "fx:0.5, fy:0.45, stop:0 #1C2534, stop:1 #12151C); }"
    'CDeviceKeyButtonUI { background: transparent; border: none; color: #C9D1DE; }'
    "CDeviceKeyButtonUI[styleClass=\"keycap\"] { background-color: rgba(30,36,48,0.92); "
    "border: 1px solid #39445A; border-radius: 4px; font-size: 9px; padding: 0; }"
    "CDeviceKeyButtonUI[styleClass=\"keycap\"]:hover { border-color: #0099FF; }"
    "CDeviceKeyButtonUI[styleClass=\"tag\"] { background-color: rgba(23,27,36,0.9); "
    "border: 1px solid #323B4D; border-radius: 11px; font-size: 10px; padding: 0 8px; }"
    "CDeviceKeyButtonUI[styleClass=\"tag\"]:hover { border-color: #0099FF; color: #FFFFFF; }"
    "QWidget#function_tabs { background-color: #171B24; border-top: 1px solid #232A37; "
    "border-bottom: 1px solid #232A37; }"
    "COptionUI[styleClass=\"func_tab\"] { background: transparent; border: none; "
    "border-bottom: 2px solid transparent; color: #8A93A6; padding: 0 14px; }"
    "COptionUI[styleClass=\"func_tab\"]:checked { color: #FFFFFF; border-bottom-color: #0099FF; }"
    "COptionUI[styleClass=\"func_tab\"]:hover { color: #E6E9EF; }"
    "QStackedWidget#device_function_switch { background-color: #141820; }"
)

def light(name, x, y, w, h, image):
    # Drawn by the picture's light layer, not a widget of its own.
    return widget("DeviceLight", name, rect(x, y, w, h) + string("lightimage", image))

# Legends in scripts the interface font may lack, drawn from their outlines
# (device_pic/legends, made from a CJK font at a 100 px em).
LEGENDS = {"変換": "henkan", "無変換": "muhenkan", "かな": "kana", "한/영": "hanyeong",
           "한자": "hanja", "ろ": "ro"}

def key(name, x, y, w, h, text, cls="keycap"):
    # A caption too long for a one-unit key is set a point smaller.
    wide = sum(2 if ord(c) > 0x2E80 else 1 for c in text)
    small = string("styleSheet", "font-size: 8px;") if cls == "keycap" and w < 30 and wide >= 4 else ""
    legend = string("captionimage", f"device_pic/legends/{LEGENDS[text]}.svg") if text in LEGENDS else ""
    return widget("DeviceKeyButton", name, rect(x, y, w, h) + string("text", text) + legend
                  + string("styleClass", cls, False) + small + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))

def picture(x, y, w, h, image):
    return widget("QLabel", nid("device_picture"), rect(x, y, w, h) + size("minimumSize", w, h)
                  + size("maximumSize", w, h) + string("bkimage", f"file='{image}'", False))

TAB_TEXT = {"deng_Op_tab": "tab_light_text", "key_Op_tab": "tab_key_text",
            "macro_Op_tab": "tab_macro_text", "system_Op_tab": "tab_system_text",
            "cursor_Op_tab": "tab_cursor_text", "6533_voice_Op_tab": "tab_voice_text",
            "magic_Op_tab": "tab_magic_text", "Virtual7.1_Op_tab": "tab_virtual_text"}

# The panels of the key-function tabs (index -> builder), the same on every page
# unless a page brings its own for that tab.
KEY_PANELS = {}

# The pictures of the device pages: layout file -> document.
PICTURES = {}

def page(family, picture_children, tabs, picture_height=360, panels=None, key_panels=None):
    panels = panels or {}
    key_panels = {**{i: make() for i, make in KEY_PANELS.items()}, **(key_panels or {})}
    panel = widget("SelectPanel", "device_select_panel",
                   rect(0, 0, 800, picture_height) + size("minimumSize", 800, picture_height),
                   children="".join(picture_children))
    # The picture with its key and light buttons has a layout of its own,
    # built when the page is first shown.
    PICTURES[f"XML/DeviceXml/{family}_picture.xml"] = document(f"{family.capitalize()}Picture", panel)
    holder = widget("DevicePicture", "device_picture_box",
                    size("minimumSize", 800, picture_height)
                    + string("layout", f"XML\\DeviceXml\\{family}_picture.xml", False))
    area = widget("QWidget", "picture_area", size("minimumSize", 0, picture_height)
                  + size("maximumSize", 16777215, picture_height),
                  layout=("QHBoxLayout", 0, (0, 0, 0, 0), [holder]))
    # The profile strip carries the function tabs; which of them a page
    # shows follows its device type.
    bar = widget("CDeviceProfileUI", "DeviceProfileItem", size("minimumSize", 0, 36))
    key_switch = widget("QStackedWidget", "device_key_function_switch", "",
                        "".join(widget("QWidget", f"key_function_page_{i}",
                                       layout=("QVBoxLayout", 0, (0, 0, 0, 0), [key_panels[i]]))
                                if i in key_panels else widget("QWidget", f"key_function_page_{i}")
                                for i in range(3)))
    pages = [widget("QWidget", "function_page_0",
                    layout=("QVBoxLayout", 0, (0, 0, 0, 0), [key_switch]))]
    pages += [widget("QWidget", f"function_page_{i}", layout=("QVBoxLayout", 0, (0, 0, 0, 0), [panels[i]]))
              if i in panels else widget("QWidget", f"function_page_{i}") for i in range(1, 4)]
    switch = widget("QStackedWidget", "device_function_switch", "", "".join(pages))
    root = widget("QWidget", f"{family}_device_page", rect(0, 0, 800, 596) + string("styleSheet", PAGE_QSS),
                  layout=("QVBoxLayout", 0, (0, 0, 0, 0), [area, bar, switch]))
    return root

# ---------------------------------------------------------------- profile strip
STRIP_QSS = (
    "QWidget#profile_menu_layout { background-color: #1B202B; border-bottom: 1px solid #232A37; }"
    "QPushButton[styleClass=\"menu_btn\"] { padding: 0 10px; }"
)

def device_profile():
    tabs = []
    for t in TAB_TEXT:
        hidden = t in ("6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab")
        tabs.append(widget("Option", t, string("textId", TAB_TEXT[t], False)
                           + string("styleClass", "func_tab", False)
                           + size("minimumSize", 0, 34)
                           + prop("focusPolicy", "<enum>Qt::NoFocus</enum>")
                           + prop("selected", "<bool>true</bool>", False) * (t == "deng_Op_tab")
                           + prop("visible", "<bool>false</bool>") * hidden))
    row = widget("QWidget", "profile_row", size("minimumSize", 0, 36) + size("maximumSize", 16777215, 36),
                 layout=("QHBoxLayout", 6, (12, 1, 12, 1), [
                     widget("QComboBox", "device_profile_combo", size("minimumSize", 140, 26)
                            + size("maximumSize", 180, 26) + string("tooltipId", "profile_combo_tip", False)),
                     widget("QLineEdit", "device_profile_name_edit", size("minimumSize", 110, 26)
                            + size("maximumSize", 150, 26) + prop("maxLength", "<number>30</number>")
                            + string("tooltipId", "profile_name_tip", False)),
                     widget("QPushButton", "profile_fun_spread_btn", string("bkimage", "file='common/menu.svg'", False)
                            + size("minimumSize", 30, 26) + size("maximumSize", 30, 26)
                            + string("tooltipId", "profile_menu_tip", False)
                            + string("styleClass", "secondary", False)
                            + prop("focusPolicy", "<enum>Qt::NoFocus</enum>")),
                     spacer(True, 10, 0, True)] + tabs + [spacer()]))
    buttons = [("device_add_btn", "profile_new_text"), ("device_copy_btn", "profile_copy_text"),
               ("device_profile_edit_save_btn", "profile_rename_text"),
               ("device_sub_btn", "profile_delete_text"), ("device_reset_btn", "profile_reset_text"),
               ("device_import_btn", "profile_import_text"), ("device_export_btn", "profile_export_text")]
    menu = widget("QWidget", "profile_menu_layout", size("minimumSize", 0, 32) + size("maximumSize", 16777215, 32),
                  layout=("QHBoxLayout", 6, (12, 3, 12, 3), [
                      widget("QPushButton", n, string("textId", t, False) + string("styleClass", "menu_btn", False)
                             + size("minimumSize", 0, 26) + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))
                      for n, t in buttons] + [spacer()]))
    return widget("QWidget", "function_tabs", rect(0, 0, 800, 36) + string("styleSheet", STRIP_QSS),
                  layout=("QVBoxLayout", 0, (0, 0, 0, 0), [row, menu]))

# ---------------------------------------------------------------- panels
PANEL_QSS = (
    "QWidget[styleClass=\"panel\"] { background-color: #141820; }"
    "QLabel[styleClass=\"field\"] { color: #8A93A6; }"
    "QLabel[styleClass=\"value\"] { color: #E6E9EF; }"
    "COptionUI[styleClass=\"check\"] { background-color: #0F1218; border: 1px solid #39445A; "
    "border-radius: 3px; color: #FFFFFF; font-size: 11px; }"
    "COptionUI[styleClass=\"check\"]:checked { background-color: #0099FF; border-color: #0099FF; }"
    "COptionUI[styleClass=\"choice\"] { background-color: #1B202B; border: 1px solid #2F3747; "
    "border-radius: 4px; color: #C9D1DE; padding: 0 10px; }"
    "COptionUI[styleClass=\"choice\"]:checked { background-color: rgba(0,153,255,0.18); "
    "border-color: #0099FF; color: #FFFFFF; }"
    "QPushButton[styleClass=\"swatch\"] { border: 1px solid #39445A; border-radius: 3px; }"
)

def label(name, text_id, cls="field", w=None):
    p = string("textId", text_id, False) + string("styleClass", cls, False)
    if w:
        p += size("minimumSize", w, 0) + size("maximumSize", w, 16777215)
    return widget("QLabel", name, p)

def value_label(name, w=44):
    return widget("QLabel", name, string("styleClass", "value", False) + size("minimumSize", w, 0)
                  + size("maximumSize", w, 16777215))

def check(name, text_id=None, w=None):
    p = string("styleClass", "check" if text_id is None else "choice", False) + prop("focusPolicy", "<enum>Qt::NoFocus</enum>")
    if text_id is None:
        p += size("minimumSize", 20, 20) + size("maximumSize", 20, 20)
    else:
        p += string("textId", text_id, False) + size("minimumSize", w or 0, 26)
    return widget("Option", name, p)

def choice(name, group, text_id=None, text=None, w=0):
    p = (string("group", group, False) + string("styleClass", "choice", False)
         + size("minimumSize", w, 24) + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))
    p += string("textId", text_id, False) if text_id else string("text", text)
    return widget("Option", name, p)

def hslider(name, w=0):
    return widget("QSlider", name, prop("orientation", "<enum>Qt::Horizontal</enum>")
                  + size("minimumSize", w, 20) + prop("focusPolicy", "<enum>Qt::StrongFocus</enum>"))

def row(name, items, spacing=8, height=None):
    p = ""
    if height:
        p = size("minimumSize", 0, height) + size("maximumSize", 16777215, height)
    return widget("QWidget", name, p, layout=("QHBoxLayout", spacing, (0, 0, 0, 0), items))

def panel_root(name, items, margins=(24, 8, 24, 8), spacing=4):
    return widget("QWidget", name, rect(0, 0, 800, 196) + string("styleClass", "panel", False)
                  + string("styleSheet", PANEL_QSS),
                  layout=("QVBoxLayout", spacing, margins, items))

def mouse_performance():
    rows = [row("dpi_title_row", [label("dpi_stage_title", "dpi_stage_text", w=60),
                                  label("dpi_enable_title", "dpi_enable_text", w=56),
                                  label("dpi_value_title", "dpi_value_text"), spacer(),
                                  label("dpi_color_title", "dpi_color_text", w=60)], height=18)]
    for i in range(5):
        rows.append(row(f"dpi_row_{i}", [
            choice(f"DPI_select_check_{i}", "mouse_dpi_stage", text=f"{i + 1}", w=60),
            spacer(True, 18, 0, True),
            check(f"DPI_enable_check_{i}"), spacer(True, 18, 0, True),
            hslider(f"DPI_slider_{i}", 300),
            widget("QLineEdit", f"DPI_edit_{i}", size("minimumSize", 70, 22) + size("maximumSize", 70, 22)
                   + prop("maxLength", "<number>6</number>")),
            spacer(True, 12, 0, True),
            widget("QPushButton", f"DPI_color_option_{i}", string("styleClass", "swatch", False)
                   + size("minimumSize", 40, 18) + size("maximumSize", 40, 18)
                   + string("tooltipId", "dpi_color_tip", False) + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))],
            height=24))
    rates = [choice(f"polling_rate_option_{i}", "mouse_report_rate", f"report_rate_{i}_text", w=70) for i in range(5)]
    rows.append(row("report_rate_row", [label("report_rate_title", "report_rate_text", w=120)] + rates + [spacer()], height=28))
    rows.append(spacer(False))
    return panel_root("mouse_performance", rows)

def mouse_pointer():
    def slider_row(n, text_id, slider, value, lo_id, hi_id):
        return row(n, [label(n + "_title", text_id, w=170), label(n + "_low", lo_id, w=40),
                       hslider(slider, 280), label(n + "_high", hi_id, w=40), value_label(value)], height=26)
    rows = [
        slider_row("pointer_speed_row", "pointer_speed_text", "pointer_speed_slider", "pointer_speed_value", "slow_text", "fast_text"),
        row("pointer_precision_row", [check("pointer_precision_check"), label("pointer_precision_title", "pointer_precision_text"), spacer()], height=24),
        slider_row("scroll_speed_row", "scroll_speed_text", "scroll_speed_slider", "scroll_speed_value", "slow_text", "fast_text"),
        row("scrolls_page_row", [check("scrolls_page_check"), label("scrolls_page_title", "scrolls_page_text"), spacer()], height=24),
        slider_row("double_click_row", "double_click_text", "double_click_slider", "double_click_value", "fast_text", "slow_text"),
        row("pointer_note_row", [label("pointer_note", "pointer_profile_only_text"), spacer(),
                                 widget("QPushButton", "windowdeviceset_1", string("textId", "desktop_mouse_button_text", False)
                                        + string("styleClass", "secondary", False) + size("minimumSize", 0, 26)
                                        + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))], height=30),
        spacer(False)]
    return panel_root("mouse_pointer", rows)

def keyboard_performance():
    rows = [
        row("keyboard_flags_row", [label("keyboard_flags_title", "keyboard_lock_text", w=120),
                                   check("winlockflag_option", "win_lock_text", 110),
                                   check("wflag_option", "w_lock_text", 110),
                                   check("6flag_option", "six_key_text", 110), spacer()], height=28),
        row("keyboard_polling_row", [label("keyboard_polling_title", "polling_rate_text", w=120)]
            + [choice(f"polling_rate_option_{i}", "keyboard_polling_rate", f"report_rate_{i}_text", w=70) for i in range(4)]
            + [spacer()], height=28),
        row("repeat_rate_row", [label("repeat_rate_title", "repeat_rate_text", w=120), label("repeat_slow", "slow_text", w=40),
                                hslider("repeat_rate_slider", 260), label("repeat_fast", "fast_text", w=40),
                                value_label("repeat_rate_value")], height=26),
        row("repeat_delay_row", [label("repeat_delay_title", "repeat_delay_text", w=120)]
            + [choice(f"repeat_delay_check_{i}", "keyboard_repeat_delay", text=f"{250 + 250 * i} ms", w=70) for i in range(4)]
            + [spacer(True, 12, 0, True), widget("QLabel", "repeat_delay_time_label1", string("styleClass", "value", False)), spacer()],
            height=28),
        row("repeat_test_row", [label("repeat_test_title", "repeat_test_text", w=120),
                                widget("QLineEdit", "repeat_input_richedit", size("minimumSize", 260, 24)
                                      ),
                                widget("QPushButton", "reset_repeat_btn", string("textId", "repeat_clear_text", False)
                                       + string("styleClass", "secondary", False) + size("minimumSize", 0, 24)
                                       + prop("focusPolicy", "<enum>Qt::NoFocus</enum>")),
                                spacer(),
                                widget("QPushButton", "windowdeviceset_0", string("textId", "desktop_keyboard_button_text", False)
                                       + string("styleClass", "secondary", False) + size("minimumSize", 0, 24)
                                       + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))], height=28),
        spacer(False)]
    return panel_root("keyboard_performance", rows)

# ---------------------------------------------------------------- headset panels
# Controls the headset cannot take now are greyed.
GREYED_QSS = string("styleSheet", "COptionUI:disabled, QPushButton:disabled, QLineEdit:disabled, "
                    "QComboBox:disabled { color: #4A5263; border-color: #232A37; } "
                    "COptionUI[styleClass=\"check\"]:disabled { background-color: #1B202B; }")

def note(name, text_id=None):
    p = string("styleClass", "field", False) + prop("wordWrap", "<bool>true</bool>")
    if text_id:
        p += string("textId", text_id, False)
    return widget("QLabel", name, p)

def vslider(name, h):
    return widget("QSlider", name, prop("orientation", "<enum>Qt::Vertical</enum>")
                  + size("minimumSize", 20, h) + size("maximumSize", 20, h)
                  + prop("focusPolicy", "<enum>Qt::StrongFocus</enum>"))

def voice_panel():
    def level_row(n, option, text_id, slider, value):
        return row(n, [check(option), label(n + "_title", text_id, w=82), hslider(slider, 88),
                       value_label(value, 30)], height=26)
    tight = string("styleSheet", "padding: 0 2px;")
    curves = [choice(f"6533_eq_option_{i}", "headset_eq_curve", text=str(i), w=26).replace("</widget>", tight + "</widget>")
              for i in range(1, 13)]
    curves.append(choice("6533_eq_option_13", "headset_eq_curve", "eq_custom_text", w=62).replace("</widget>", tight + "</widget>"))
    freqs = ["31", "62", "125", "250", "500", "1k", "2k", "4k", "8k", "16k"]
    bands = []
    for i, f in enumerate(freqs):
        tiny = string("styleSheet", "font-size: 10px;") + prop("alignment", "<set>Qt::AlignCenter</set>")
        bands.append(widget("QWidget", f"eq_band_{i}", size("minimumSize", 36, 0) + size("maximumSize", 36, 16777215),
                            layout=("QVBoxLayout", 2, (0, 0, 0, 0), [
                                widget("QLabel", f"6533_eq_hz_value_{i}", string("styleClass", "value", False) + tiny),
                                row(f"eq_band_slider_row_{i}", [spacer(), vslider(f"6533_eq_hz_slider_{i}", 78), spacer()], 0),
                                widget("QLabel", f"eq_band_hz_{i}", string("text", f) + string("styleClass", "field", False) + tiny)])))
    left = widget("QWidget", "voice_eq_layout", "", layout=("QVBoxLayout", 6, (0, 0, 0, 0), [
        row("eq_curve_row", [label("eq_title", "equaliser_text", w=64)] + curves + [spacer()], spacing=3, height=24),
        row("eq_band_row", bands + [spacer()], spacing=4, height=112)]))
    custom = widget("QWidget", "custom_eq_option_layout", "", layout=("QVBoxLayout", 4, (0, 2, 0, 0), [
        label("custom_eq_title", "custom_eq_text"),
        row("custom_eq_pick_row", [widget("QComboBox", "custom_eq_name_combo", size("minimumSize", 130, 24)
                                          + string("tooltipId", "custom_eq_combo_tip", False)),
                                   widget("QLabel", "custom_eq_unsaved_label", string("textId", "custom_eq_unsaved_text", False)
                                          + string("styleClass", "value", False))], height=24),
        row("custom_eq_save_row", [widget("QLineEdit", "custom_eq_name_edit", size("minimumSize", 100, 24)
                                          + prop("maxLength", "<number>30</number>")),
                                   widget("QPushButton", "hs_EQ_btn_save", string("textId", "custom_eq_save_text", False)
                                          + string("styleClass", "secondary", False) + size("minimumSize", 0, 24)
                                          + prop("focusPolicy", "<enum>Qt::NoFocus</enum>")),
                                   widget("QPushButton", "hs_EQ_btn_delete", string("textId", "custom_eq_delete_text", False)
                                          + string("styleClass", "secondary", False) + size("minimumSize", 0, 24)
                                          + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))], spacing=6, height=24)]))
    right = widget("QWidget", "voice_level_layout", size("minimumSize", 250, 0) + size("maximumSize", 250, 16777215),
                   layout=("QVBoxLayout", 4, (0, 0, 0, 0), [
                       level_row("mic_row", "6533_MicIn_option", "mic_text", "6533_MicIn_slider", "6533_MicIn_value"),
                       level_row("monitor_row", "6533_MicMoniter_option", "monitor_text", "6533_MicMoniter_slider",
                                 "6533_MicMoniter_value"),
                       custom, spacer(False)]))
    audio = widget("QWidget", "voice_audio_layout", GREYED_QSS, layout=("QHBoxLayout", 14, (0, 0, 0, 0), [left, right]))
    return panel_root("voice_panel", [audio, note("voice_note_label")], margins=(16, 6, 16, 6))

def magic_panel():
    effects = [choice(f"magic_option_{i}", "headset_magic", f"magic_option_{i}_text", w=110) for i in range(1, 5)]
    return panel_root("magic_panel", [
        row("magic_enable_row", [check("magic_enable_option"), label("magic_enable_title", "magic_enable_text"), spacer()], height=26).replace('name="magic_enable_row">', 'name="magic_enable_row">' + GREYED_QSS, 1),
        widget("QWidget", "magic_option_layout", size("minimumSize", 0, 30) + size("maximumSize", 16777215, 30) + GREYED_QSS,
               layout=("QHBoxLayout", 8, (28, 0, 0, 0), effects + [spacer()])),
        note("magic_note_label"), spacer(False)], margins=(24, 12, 24, 8), spacing=8)

def surround_panel():
    return panel_root("surround_panel", [
        row("surround_row", [check("virtual_surround_option"), label("surround_title", "surround_text"), spacer()], height=26).replace('name="surround_row">', 'name="surround_row">' + GREYED_QSS, 1),
        note("surround_note_label"), spacer(False)], margins=(24, 12, 24, 8), spacing=8)
# ---------------------------------------------------------------- macro editor and shooting assist
MACRO_QSS = PANEL_QSS + (
    "QListWidget { background-color: #0F1218; border: 1px solid #2A3242; border-radius: 4px; }"
    "QListWidget::item:selected { background-color: rgba(0,153,255,0.22); }"
    "QLabel[styleClass=\"macro_label_down_style\"] { color: #5FD38D; font-weight: 600; }"
    "QLabel[styleClass=\"macro_label_up_style\"] { color: #F0A848; font-weight: 600; }"
    "QLabel[styleClass=\"macro_label_keyboard_style\"] { color: #E6E9EF; }"
    "QLabel[styleClass=\"macro_label_mouse_style\"] { color: #7CC4FF; }"
    "QLabel[styleClass=\"macro_label_text_style\"] { color: #8A93A6; }"
    "QLineEdit[styleClass=\"macro_label_text_style\"] { color: #E6E9EF; border: none; padding: 0 4px; }"
    "QPushButton[styleClass=\"tool\"] { background-color: transparent; border: 1px solid #3A4559; "
    "border-radius: 4px; padding: 0 6px; }"
    "QPushButton[styleClass=\"tool\"]:hover { border-color: #0099FF; color: #FFFFFF; }"
    "QPushButton[styleClass=\"tool\"]:disabled { color: #56627C; border-color: #2A3242; }"
    "COptionUI[styleClass=\"bullet\"] { background-color: #1B202B; border: 1px solid #2F3747; "
    "border-radius: 4px; color: #C9D1DE; padding: 0; }"
    "COptionUI[styleClass=\"bullet\"]:checked { background-color: rgba(0,153,255,0.18); "
    "border-color: #0099FF; color: #FFFFFF; }"
    "QPushButton#macro_btn_starredio { color: #FF6B6B; }"
)

def tool(name, text_id=None, text=None, w=0, tip=None, image=None):
    p = string("styleClass", "tool", False) + size("minimumSize", w, 22) + size("maximumSize", 16777215, 22)
    if image:
        p += string("bkimage", f"file='common/{image}'", False)
    else:
        p += string("textId", text_id, False) if text_id else string("text", text)
    if tip:
        p += string("tooltipId", tip, False)
    return widget("QPushButton", name, p + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))

def edit(name, w, max_length=6):
    return widget("QLineEdit", name, size("minimumSize", w, 24) + size("maximumSize", w, 24)
                  + prop("maxLength", f"<number>{max_length}</number>"))

def column(name, items, w=None, spacing=4):
    p = ""
    if w:
        p = size("minimumSize", w, 0) + size("maximumSize", w, 16777215)
    return widget("QWidget", name, p, layout=("QVBoxLayout", spacing, (0, 0, 0, 0), items))

def macro_control():
    names = column("macro_name_tab", [
        label("macro_names_title", "macro_list_title_text"),
        widget("QListWidget", "macro_name_list", prop("focusPolicy", "<enum>Qt::NoFocus</enum>")),
        widget("QLineEdit", "macro_edit_macroname", size("minimumSize", 0, 24) + prop("maxLength", "<number>30</number>")
               + string("tooltipId", "macro_rename_tip", False)),
        row("macro_name_buttons", [tool("macro_btn_name_add", "macro_new_text"),
                                   tool("macro_btn_name_edit", "macro_rename_text"),
                                   tool("macro_btn_name_sub", "macro_delete_text")], 4, 24),
        row("macro_file_buttons", [tool("macro_btn_import", "macro_import_text"),
                                   tool("macro_btn_export", "macro_export_text")], 4, 24)], 200)
    events = column("macro_action_layout", [
        row("macro_events_title_row", [label("macro_events_title", "macro_events_title_text"), spacer(),
                                       tool("macro_btn_cancel", "macro_cancel_text"),
                                       tool("macro_btn_save", "macro_save_text")], 4, 24),
        widget("QListWidget", "macro_action_list", ""),
        row("macro_event_buttons", [tool("macro_btn_up", image="arrow_up.svg", w=30, tip="macro_up_tip"),
                                    tool("macro_btn_down", image="arrow_down.svg", w=30, tip="macro_down_tip"),
                                    tool("macro_btn_uptop", image="to_top.svg", w=30, tip="macro_top_tip"),
                                    tool("macro_btn_downbottom", image="to_bottom.svg", w=30, tip="macro_bottom_tip"),
                                    spacer(),
                                    tool("macro_btn_delete", "macro_remove_text"),
                                    tool("macro_btn_deleteall", "macro_remove_all_text")], 4, 24)])
    moves = [("macro_inset_moveleftkey_btn", "mouse_x_left_edit", "mouse_move_to_left_text"),
             ("macro_inset_moverightkey_btn", "mouse_x_right_edit", "mouse_move_to_right_text"),
             ("macro_inset_moveupkey_btn", "mouse_y_up_edit", "mouse_move_to_up_text"),
             ("macro_inset_movedownkey_btn", "mouse_y_down_edit", "mouse_move_to_down_text")]
    tools = column("macro_tools", [
        row("macro_record_row", [tool("macro_btn_starredio", "macro_record_text"),
                                 tool("macro_btn_stopredio", "macro_stop_text")], 4, 24),
        row("macro_fixed_row", [check("macro_check_time"), label("macro_fixed_title", "macro_constant_delay_text"),
                                edit("macro_fixed_time_edit", 56), label("macro_fixed_unit", "ms_text", w=20)], 4, 24),
        column("mouse_move_layout", [
            row(f"{b}_row", [tool(b, t, tip="macro_insert_move_text"), edit(e, 48, 3)], 4, 24)
            for b, e, t in moves]),
        spacer(False)], 220)
    items = [names, events, tools]
    return widget("QWidget", "macro_control", rect(0, 0, 800, 196) + string("styleClass", "panel", False)
                  + string("styleSheet", MACRO_QSS),
                  layout=("QHBoxLayout", 12, (12, 6, 12, 6), items))

def shoot_control():
    guns = row("shoot_gun_row", [choice(f"shoot_gun_op_{g}", "shoot_gun", text_id=f"shoot_gun_{g}_text", w=50)
                                 for g in range(4)], 4, 24)
    pictures = widget("QStackedWidget", "shoot_image_display_switch", size("minimumSize", 0, 110), "".join(
        widget("QLabel", f"shoot_image_{g}", string("bkimage", f"file='assist/shoot_gun_{g}.svg'", False))
        for g in range(4)))
    left = column("shoot_gun_layout", [label("shoot_gun_title", "shoot_gun_title_text"), guns, pictures], 230)
    bullet_rows = [row(f"bullet_row_{r}", [choice(f"bullet_op_{r * 10 + i}", "shoot_bullet", text=str(r * 10 + i + 1), w=28)
                                         .replace("<string>choice</string>", "<string>bullet</string>")
                                         for i in range(10)] + [spacer()], 3, 24) for r in range(3)]
    middle = column("bullet_select_layout", [
        row("bullet_title_row", [label("bullet_title", "shoot_bullet_title_text"), spacer(),
                                 tool("bullet_selected_prev", text="◀", w=28, tip="shoot_prev_tip"),
                                 widget("QLabel", "bullet_select_index", string("styleClass", "value", False)
                                        + size("minimumSize", 28, 0) + prop("alignment", "<set>Qt::AlignCenter</set>")),
                                 tool("bullet_selected_next", text="▶", w=28, tip="shoot_next_tip")], 4, 24)]
        + bullet_rows + [spacer(False)], 330)
    right = column("bullet_edit_layout", [
        row("bullet_x_row", [check("bullet_x_check", "mouse_move_to_right_text", 110), edit("bullet_x_eidt", 56, 3)], 4, 26),
        row("bullet_y_row", [check("bullet_y_check", "mouse_move_to_down_text", 110), edit("bullet_y_eidt", 56, 3)], 4, 26),
        row("bullet_delay_row", [label("bullet_delay_title", "shoot_delay_text", w=110), edit("bullet_delay_eidt", 56, 5),
                                 label("bullet_delay_unit", "ms_text", w=20)], 4, 26),
        row("shoot_file_row", [tool("shootdate_import_btn", "shoot_import_text"),
                               tool("shootdate_export_btn", "shoot_export_text")], 4, 24),
        row("shoot_save_row", [tool("shootdate_reset_btn", "shoot_reset_text"),
                               tool("shootdate_save_btn", "shoot_save_text")], 4, 24),
        spacer(False)])
    return widget("QWidget", "shoot_control", rect(0, 0, 800, 196) + string("styleClass", "panel", False)
                  + string("styleSheet", MACRO_QSS),
                  layout=("QHBoxLayout", 14, (12, 6, 12, 6), [left, middle, right]))

def macro_page(shoot):
    """Function page 1: the macro editor; on the mouse a switch to the shooting assist beside it."""
    editor = widget("CMacroControlUI", "MacroControlItem")
    if not shoot:
        return editor
    views = column("macro_view_tabs", [choice(f"macro_view_option_{i}", "macro_view", text_id=t, w=0)
                                       for i, t in enumerate(["tab_macro_text", "shoot_tab_text"])] + [spacer(False)], 124)
    views = views.replace('<property name="focusPolicy"><enum>Qt::NoFocus</enum></property>',
                          '<property name="focusPolicy"><enum>Qt::NoFocus</enum></property>'
                          '<property name="selected" stdset="0"><bool>true</bool></property>', 1)
    switch = widget("QStackedWidget", "macro_view_switch", "",
                    editor + widget("CShootControlUI", "ShootControlItem"))
    return widget("QWidget", "macro_page", string("styleClass", "panel", False) + string("styleSheet", PANEL_QSS),
                  layout=("QHBoxLayout", 0, (8, 8, 0, 0), [views, switch]))

def shoot_pictures():
    """A picture per gun: where its factory pattern draws the pointer."""
    import json
    for g in range(4):
        events = json.load(open(f"data/DefaultData/ShootData_{g}.Shoot", encoding="utf-8"))["Events"]
        x = y = 0.0
        points = [(0.0, 0.0)]
        for b in range(30):
            ex, ey = events[6 * b + 2], events[6 * b + 3]
            x += ex["Button"] * (-1 if ex["Action"] == "down" else 1)
            y += ey["Button"] * (-1 if ey["Action"] == "down" else 1)
            points.append((x, y))
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        span = max(max(ys) - min(ys), max(xs) - min(xs), 1)
        scale = 96 / span
        cx = 115 - (max(xs) + min(xs)) / 2 * scale
        pts = [(cx + px * scale, 8 + (py - min(ys)) * scale) for px, py in points]
        path = " ".join(f"{px:.1f},{py:.1f}" for px, py in pts)
        dots = "".join(f'<circle cx="{px:.1f}" cy="{py:.1f}" r="2.2" fill="#0099FF"/>' for px, py in pts[1:])
        svg(f"assist/shoot_gun_{g}.svg", 230, 110,
            '<rect x="0.5" y="0.5" width="229" height="109" rx="6" fill="#0F1218" stroke="#2A3242"/>'
            f'<polyline points="{path}" fill="none" stroke="#3A4559" stroke-width="1.5"/>{dots}')

# ---------------------------------------------------------------- pictures
def svg(path, w, h, body):
    write(path, f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>\n')

GLOW = ('<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff" stop-opacity="1"/>'
        '<stop offset="0.55" stop-color="#fff" stop-opacity="0.7"/><stop offset="1" stop-color="#fff" stop-opacity="0"/>'
        '</radialGradient></defs><rect x="0" y="0" width="100" height="100" fill="url(#g)"/>')
def pictures():
    svg("device_pic/zone_glow.svg", 100, 100, GLOW)
    svg("device_pic/key_glow.svg", 100, 100,
        '<rect x="4" y="4" width="92" height="92" rx="12" fill="#fff" opacity="0.9"/>')
    svg("device_pic/strip_glow.svg", 100, 100,
        '<rect x="10" y="10" width="80" height="80" rx="40" fill="#fff"/>')
    metal = ('<linearGradient id="m" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#2B3242"/>'
             '<stop offset="1" stop-color="#151922"/></linearGradient>')
    svg("device_pic/mouse.svg", 220, 330,
        f'<defs>{metal}</defs>'
        '<path d="M110 8 C 45 8 22 70 22 150 C 22 250 52 322 110 322 C 168 322 198 250 198 150 C 198 70 175 8 110 8 Z" fill="url(#m)" stroke="#46516A" stroke-width="2"/>'
        '<path d="M110 10 L110 128" stroke="#0E1117" stroke-width="3"/>'
        '<path d="M26 128 C 70 140 150 140 194 128" fill="none" stroke="#0E1117" stroke-width="3"/>'
        '<rect x="100" y="44" width="20" height="50" rx="10" fill="#0E1117" stroke="#56627C" stroke-width="2"/>'
        '<rect x="104" y="102" width="12" height="16" rx="4" fill="#3A4559"/>'
        '<path d="M80 240 L110 215 L140 240 L110 265 Z" fill="none" stroke="#56627C" stroke-width="3"/>')
    svg("device_pic/keyboard.svg", 780, 300,
        f'<defs>{metal}</defs><rect x="2" y="2" width="776" height="296" rx="16" fill="url(#m)" stroke="#46516A" stroke-width="2"/>'
        '<rect x="12" y="12" width="756" height="276" rx="10" fill="#0F1218"/>')
    svg("device_pic/mousepad.svg", 700, 300,
        '<rect x="4" y="4" width="692" height="292" rx="22" fill="#1A1F29" stroke="#3A4559" stroke-width="3"/>'
        '<rect x="22" y="22" width="656" height="256" rx="14" fill="#12151C"/>'
        '<path d="M22 200 C 200 140 420 260 678 170" stroke="#1E2634" stroke-width="40" fill="none"/>'
        '<rect x="560" y="30" width="100" height="60" rx="8" fill="none" stroke="#2C3445" stroke-width="2"/>'
        '<text x="350" y="160" font-family="sans-serif" font-size="30" font-weight="700" letter-spacing="10" fill="#263045" text-anchor="middle">VORNEL</text>')
    svg("device_pic/headset.svg", 420, 330,
        f'<defs>{metal}</defs>'
        '<path d="M70 190 C 70 60 140 22 210 22 C 280 22 350 60 350 190" fill="none" stroke="#2E3648" stroke-width="22" stroke-linecap="round"/>'
        '<path d="M70 190 C 70 60 140 22 210 22 C 280 22 350 60 350 190" fill="none" stroke="#46516A" stroke-width="4"/>'
        '<rect x="18" y="160" width="110" height="150" rx="50" fill="url(#m)" stroke="#46516A" stroke-width="2"/>'
        '<rect x="292" y="160" width="110" height="150" rx="50" fill="url(#m)" stroke="#46516A" stroke-width="2"/>'
        '<circle cx="73" cy="235" r="34" fill="#0E1117"/><circle cx="347" cy="235" r="34" fill="#0E1117"/>'
        '<path d="M40 290 C 40 320 90 326 120 318" stroke="#3A4559" stroke-width="6" fill="none" stroke-linecap="round"/>')

# ---------------------------------------------------------------- pages
def mouse_page():
    ch = []
    px, py = 290, 14
    # Lights first so the tags stay on top of them.
    for i in range(7):  # left and right side strips, front to back
        ch.append(light(f"light_{i}", px + 14 - i * 1, py + 124 + i * 25, 16, 16, "device_pic/strip_glow.svg"))
        ch.append(light(f"light_{i + 7}", px + 190 + i * 1, py + 124 + i * 25, 16, 16, "device_pic/strip_glow.svg"))
    ch.append(light("light_14", px + 80, py + 210, 60, 60, "device_pic/zone_glow.svg"))
    ch.append(picture(px, py, 220, 330, "device_pic/mouse.svg"))
    # The picture covers the strips: draw them again on top as small dots.
    ch = [c for c in ch if "light_" not in c] + [picture(px, py, 220, 330, "device_pic/mouse.svg")][:0] + [c for c in ch if "light_" in c]
    # In the order of the mouse's key list (CMouseKeyTable::PagePositions).
    names = ["Left", "Right", "Wheel", "Forward", "Back", "DPI +", "DPI -", "DPI cycle", "Mode",
             "Button 8", "Fire"]
    left = [(0, 40), (3, 180), (4, 220), (9, 260), (10, 300)]
    right = [(1, 40), (2, 90), (5, 140), (6, 180), (7, 220), (8, 260)]
    for k, y in left:
        ch.append(key(f"key_{k}", 120, y, 120, 24, names[k], "tag"))
    for k, y in right:
        ch.append(key(f"key_{k}", 560, y, 120, 24, names[k], "tag"))
    return page("mouse", ch, ["deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab"],
                panels={1: macro_page(True),
                        2: widget("CMousePointerUI", "MousePointerItem"),
                        3: widget("CMousePerformanceUI", "MousePerformanceItem")})

def keyboard_page():
    import re
    table = open("src/keyboard/KeyPositions.cpp", encoding="utf-8").read()
    table = table[table.index("kPositions = {{"):]
    table = table[:table.index("}};")]
    labels = [m.group(1).replace("\\\\", "\\") for m in re.finditer(r'^\s*(?:Key|Mod)?[({]"([^"]*)"', table, re.M)]
    assert len(labels) == 126, len(labels)
    u = 29.0
    ox, oy = 20 + 1.4 * u, 58
    pos = {}
    def put(p, x, y, w=1.0, h=1.0):
        pos[p] = (x, y, w, h)
    # function row
    put(0, 0, 0)
    for i in range(4): put(1 + i, 2 + i, 0)
    for i in range(4): put(5 + i, 6.5 + i, 0)
    for i in range(4): put(9 + i, 11 + i, 0)
    for i in range(3): put(13 + i, 15.25 + i, 0)
    put(16, 18.5, 0); put(17, 19.5, 0); put(18, 20.5, 0); put(19, 21.5, 0)
    put(20, 18.5 - 0.0, -1.1)  # launcher key above the media row
    # number row
    put(21, 0, 1.25)
    for i in range(12): put(22 + i, 1 + i, 1.25)
    put(34, 13, 1.25, 2)
    for i in range(3): put(35 + i, 15.25 + i, 1.25)
    for i in range(4): put(38 + i, 18.5 + i, 1.25)
    # tab row
    put(42, 0, 2.25, 1.5)
    for i in range(12): put(43 + i, 1.5 + i, 2.25)
    put(55, 13.5, 2.25, 1.5)
    for i in range(3): put(56 + i, 15.25 + i, 2.25)
    for i in range(3): put(59 + i, 18.5 + i, 2.25)
    put(119, 21.5, 2.25, 1, 2)
    # caps row
    put(63, 0, 3.25, 1.75)
    for i in range(11): put(64 + i, 1.75 + i, 3.25)
    put(75, 12.75, 3.25, 2.25)
    for i in range(3): put(76 + i, 18.5 + i, 3.25)
    # shift row
    put(84, 0, 4.25, 2.25)
    for i in range(10): put(85 + i, 2.25 + i, 4.25)
    put(95, 12.25, 4.25, 2.75)
    put(96, 16.25, 4.25)
    for i in range(3): put(97 + i, 18.5 + i, 4.25)
    put(118, 21.5, 4.25, 1, 2)
    # bottom row
    put(105, 0, 5.25, 1.25); put(106, 1.25, 5.25, 1.25); put(107, 2.5, 5.25, 1.25)
    put(108, 3.75, 5.25, 6.25)
    put(109, 10, 5.25); put(110, 11, 5.25); put(125, 12, 5.25); put(111, 13, 5.25); put(112, 14, 5.25)
    put(113, 15.25, 5.25); put(114, 16.25, 5.25); put(115, 17.25, 5.25)
    put(116, 18.5, 5.25, 2); put(117, 20.5, 5.25)
    # macro column
    for i in range(5): put(120 + i, -1.4, 1.25 + i)
    # extra keys of other layouts, in a row under the board
    extras = [62, 79, 80, 81, 82, 83, 100, 101, 102, 103]
    for i, p in enumerate(extras): put(p, 1.5 + i * 1.05, 6.5)
    put(104, -5, -5)  # no key
    assert all(p in pos for p in range(126) if p != 104), [p for p in range(126) if p not in pos]
    ch = [picture(4, 4, 780, 300, "device_pic/keyboard.svg").replace(">", ">", 1)]
    ch = [widget("QLabel", "keyboard_case", rect(4, 2, 792, 296 + 10) + string("bkimage", "file='device_pic/keyboard.svg'", False)
                 + size("minimumSize", 792, 306) + size("maximumSize", 792, 306))]
    for p in range(126):
        if p == 104:
            continue
        x, y, w, h = pos[p]
        X, Y, W, H = ox + x * u, oy + y * u + 8, w * u - 3, h * u - 3
        ch.append(light(f"light_{p}", X - 2, Y - 2, W + 4, H + 4, "device_pic/key_glow.svg"))
    short = {"Print Scr": "PrtSc", "Scroll Lock": "ScrLk", "BackSpace": "Bksp", "Page Up": "PgUp",
             "Page Down": "PgDn", "Num Lock": "Num", "Caps Lock": "Caps", "Left Shift": "Shift",
             "Right Shift": "Shift", "Left Ctrl": "Ctrl", "Right Ctrl": "Ctrl", "Left Win": "Win",
             "Right Win": "Win", "Left Alt": "Alt", "Right Alt": "Alt", "Volume Up": "Vol+",
             "Volume Down": "Vol-", "Volume Mute": "Mute", "Launch App2": "Calc", "Insert": "Ins",
             "Delete": "Del", "Pause": "Pause", "Space": "Space", "Num Enter": "Ent", "Enter": "Enter",
             "\\\\": "\\",
             # the keys of international layouts, by their usual caps
             "K42": "#", "K45": "\\", "K56": "ろ", "K14": "¥", "K107": ",",
             "K132": "変換", "K131": "無変換", "K133": "かな", "K151": "한/영", "K150": "한자"}
    for p in range(126):
        if p == 104:
            continue
        x, y, w, h = pos[p]
        X, Y, W, H = ox + x * u, oy + y * u + 8, w * u - 3, h * u - 3
        label = labels[p] if labels else f"K{p}"
        label = short.get(label, label)
        if label.startswith("Num ") and len(label) > 4:
            label = label[4:]
        ch.append(key(f"key_{p}", X, Y, W, H, label))
    return page("keyboard", ch, ["deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab"], 330,
                panels={1: macro_page(False),
                        3: widget("CKeyboardPerformanceUI", "KeyboardPerformanceItem")})

def mousepad_page():
    px, py = 50, 30
    ch = [picture(px, py, 700, 300, "device_pic/mousepad.svg")]
    # fifteen zones round the rim: 6 along the top, 1 right, 6 bottom, 1 left, logo
    spots = [(px + 60 + i * 110, py - 2) for i in range(6)] + [(px + 690, py + 140)]
    spots += [(px + 610 - i * 110, py + 290) for i in range(6)] + [(px - 10, py + 140)]
    for i, (x, y) in enumerate(spots):
        ch.append(light(f"light_{i}", x - 22, y - 14, 64, 28, "device_pic/zone_glow.svg"))
    ch.append(light("light_14", px + 560, py + 30, 100, 60, "device_pic/zone_glow.svg"))
    return page("mousepad", ch, ["deng_Op_tab", "system_Op_tab"])

def headset_page():
    px, py = 190, 16
    ch = [picture(px, py, 420, 330, "device_pic/headset.svg")]
    import math
    n = 0
    for cx in (px + 73, px + 347):
        for k in range(6):
            a = math.pi * 2 * k / 6 - math.pi / 2
            x, y = cx + 48 * math.cos(a), py + 235 + 62 * math.sin(a)
            ch.append(light(f"light_{n}", x - 12, y - 12, 24, 24, "device_pic/zone_glow.svg"))
            n += 1
    ch.append(light("light_12", px + 180, py + 10, 60, 28, "device_pic/zone_glow.svg"))
    # Voice and voice effect are key-function tabs 1 and 2, surround function tab 1.
    return page("headset", ch, ["deng_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"],
                panels={1: widget("CVirtualSurroundUI", "VirtualSurroundItem")},
                key_panels={1: widget("CVoice6533ControlUI", "Voice6533ControlItem"),
                            2: widget("CMagicControlUI", "MagicControlItem")})

# ---------------------------------------------------------------- main window and entry
def main_window():
    def cap_btn(name, image):
        return widget("QPushButton", name, string("styleClass", "caption_btn", False)
                      + size("minimumSize", 36, 30) + size("maximumSize", 36, 30)
                      + string("bkimage", f"file='common/{image}'", False)
                      + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))
    caption = widget("QWidget", "caption", string("styleClass", "caption", False)
                     + size("minimumSize", 0, 44) + size("maximumSize", 16777215, 44),
                     layout=("QHBoxLayout", 4, (14, 0, 8, 0), [
                         widget("QLabel", "title_logo", string("styleClass", "logo_small", False)
                                + size("minimumSize", 22, 22) + size("maximumSize", 22, 22)),
                         spacer(True, 8, 0, True),
                         widget("QLabel", "title_text", string("text", "VORNEL Keyboard R30 Driver")
                                + string("styleClass", "title", False)),
                         spacer(),
                         widget("QLabel", "control_light_status", string("styleClass", "subtitle", False)),
                         cap_btn("gamemodebtn", "menu.svg"), cap_btn("cloudbtn", "menu.svg"),
                         cap_btn("smarteyesbtn", "menu.svg"), cap_btn("skinbtn", "menu.svg"),
                         cap_btn("setbtn", "menu.svg"), cap_btn("minbtn", "min.svg"),
                         cap_btn("maxbtn", "max.svg"), cap_btn("restorebtn", "restore.svg"),
                         cap_btn("closebtn", "close.svg")]))
    # Pictures rather than arrow characters: the interface font has none.
    nav = lambda name, image: widget("QPushButton", name, string("bkimage", f"file='common/{image}'", False)
                                    + string("styleClass", "secondary", False)
                                    + size("minimumSize", 0, 26) + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"))
    powers = widget("QStackedWidget", "device_power_switch", size("minimumSize", 0, 30)
                    + size("maximumSize", 16777215, 30), widget("QWidget", "no_power_page"))
    left = widget("QWidget", "device_list_side", size("minimumSize", 200, 0) + size("maximumSize", 200, 16777215)
                  + string("styleSheet", "QWidget#device_list_side { background-color: #161A22; border-right: 1px solid #232A37; }"),
                  layout=("QVBoxLayout", 8, (10, 12, 10, 12), [
                      widget("QLabel", "device_list_title", string("textId", "device_list_text", False)
                             + string("styleClass", "subtitle", False)),
                      nav("device_select_prev", "arrow_up.svg"),
                      widget("QWidget", "device_select_layout", "",
                             layout=("QVBoxLayout", 6, (0, 0, 0, 0), [spacer(False)])),
                      nav("device_select_next", "arrow_down.svg"),
                      powers]))
    nodev = widget("QWidget", "No_device_Link", "", layout=("QVBoxLayout", 12, (40, 40, 40, 40), [
        spacer(False),
        widget("QLabel", "nodevice_logo", string("styleClass", "logo_large", False)
               + size("minimumSize", 96, 96) + size("maximumSize", 96, 96)),
        widget("QLabel", "nodevice_title", string("textId", "no_device_text", False)
               + string("styleClass", "title", False)),
        widget("QLabel", "nodevice_hint", string("textId", "no_device_hint_text", False)
               + string("styleClass", "subtitle", False) + prop("wordWrap", "<bool>true</bool>")),
        spacer(False)]))
    switch = widget("QStackedWidget", "device_switch", "", widget("QWidget", "empty_device_page"))
    right = widget("QWidget", "device_side", "", layout=("QVBoxLayout", 0, (0, 0, 0, 0), [nodev, switch]))
    body = widget("QWidget", "body", "", layout=("QHBoxLayout", 0, (0, 0, 0, 0), [left, right]))
    root = widget("QWidget", "root", rect(0, 0, 1000, 640) + string("styleClass", "window", False),
                  layout=("QVBoxLayout", 0, (0, 0, 0, 0), [caption, body]))
    return root

def device_option():
    return widget("QWidget", "device_option", rect(0, 0, 180, 52)
                  + size("minimumSize", 0, 52) + size("maximumSize", 16777215, 52),
                  layout=("QHBoxLayout", 6, (0, 0, 0, 0), [
                      widget("Option", "device_select", string("styleClass", "device_option", False)
                             + size("minimumSize", 132, 48) + size("iconSize", 40, 40)
                             + string("styleSheet", "QPushButton { text-align: left; padding-left: 6px; border: 1px solid transparent; border-radius: 6px; background: transparent; } QPushButton:checked { background-color: rgba(0,153,255,0.14); border-color: rgba(0,153,255,0.5); } QPushButton:hover { border-color: #2F3747; }")
                             + prop("focusPolicy", "<enum>Qt::NoFocus</enum>"),
                             layout=("QHBoxLayout", 0, (52, 0, 4, 0), [
                                 widget("QLabel", "device_select_name", string("styleClass", "title", False))])),
                      widget("Option", "synchro_device_select", size("minimumSize", 20, 20) + size("maximumSize", 20, 20)
                             + string("styleClass", "secondary", False))]))

def fix_mouse(root):
    return root

if __name__ == "__main__":
    import light_layouts
    light_layouts.write_all()
    KEY_PANELS.update(light_layouts.KEY_PANELS)
    pictures()
    write("XML/main.xml", document("MainWnd", main_window()))
    write("XML/CustomControlXML/DeviceOption.xml", document("DeviceOption", device_option()))
    write("XML/CustomControlXML/DeviceProfile.xml", document("DeviceProfile", device_profile()))
    write("XML/CustomControlXML/MousePerformance.xml", document("MousePerformance", mouse_performance()))
    write("XML/CustomControlXML/MousePointer.xml", document("MousePointer", mouse_pointer()))
    write("XML/CustomControlXML/KeyboardPerformance.xml", document("KeyboardPerformance", keyboard_performance()))
    write("XML/CustomControlXML/MacroControl.xml", document("MacroControl", macro_control()))
    write("XML/CustomControlXML/ShootControl.xml", document("ShootControl", shoot_control()))
    shoot_pictures()
    import key_layouts
    key_layouts.write_all()
    KEY_PANELS.update(key_layouts.KEY_PANELS)
    write("XML/DeviceXml/mousedevice.xml", document("MouseDevice", mouse_page()))
    write("XML/DeviceXml/keyboarddevice.xml", document("KeyboardDevice", keyboard_page()))
    write("XML/DeviceXml/mousepaddevice.xml", document("MousePadDevice", mousepad_page()))
    write("XML/DeviceXml/hs6533device.xml", document("HeadsetDevice", headset_page()))
    for path, text in PICTURES.items():
        write(path, text)
    write("XML/CustomControlXML/Voice6533Control.xml", document("Voice6533Control", voice_panel()))
    write("XML/CustomControlXML/MagicControl.xml", document("MagicControl", magic_panel()))
    write("XML/CustomControlXML/VirtualSurround.xml", document("VirtualSurround", surround_panel()))
