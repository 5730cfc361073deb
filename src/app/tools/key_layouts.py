"""The key set panel: the function of the button or key picked on the device
picture. make_layouts.py calls write_all(); the panel fills its lists itself
(their items follow the key tables)."""
import make_layouts as m
from make_layouts import widget, string, size, prop, spacer, row, label

NOFOCUS = prop("focusPolicy", "<enum>Qt::NoFocus</enum>")

KEYSET_QSS = m.PANEL_QSS + (
    "QComboBox { min-height: 22px; }"
    "QLineEdit[styleClass=\"capture\"] { background-color: #0F1218; border: 1px solid #39445A; "
    "border-radius: 4px; color: #FFFFFF; padding: 0 8px; }"
    "QLineEdit[styleClass=\"capture\"]:focus { border-color: #0099FF; }"
    "QLabel[styleClass=\"hint\"] { color: #8A93A6; font-size: 11px; }"
    "QLabel#keyset_key_name_label { color: #FFFFFF; font-weight: 600; }"
    "QWidget:disabled { color: #4A5263; }"
    "QPushButton[styleClass=\"primary\"]:disabled { background-color: #1B202B; border-color: #2F3747; }"
)

def combo(name, w=200):
    return widget("QComboBox", name, size("minimumSize", w, 24) + size("maximumSize", w, 24))

def edit(name, w=60, length=5):
    return widget("QLineEdit", name, size("minimumSize", w, 24) + size("maximumSize", w, 24)
                  + prop("maxLength", f"<number>{length}</number>"))

def field(text_id, w=90):
    return label(m.nid("keyset_label"), text_id, w=w)

def button(name, text_id, cls="secondary"):
    return widget("QPushButton", name, string("textId", text_id, False) + string("styleClass", cls, False)
                  + size("minimumSize", 124, 26) + NOFOCUS)

def page(n, rows):
    return widget("QWidget", f"keyset_page_{n}", layout=("QVBoxLayout", 6, (0, 4, 0, 0), rows + [spacer(False)]))

def modifier_box(n, text_id):
    return widget("Option", f"key_ComBox_check_{n}", string("textId", text_id, False)
                  + string("styleClass", "choice", False) + size("minimumSize", 58, 24) + NOFOCUS)

def motion_rows(kind, directions_id):
    return [
        row(m.nid("keyset_row"), [field(directions_id), combo(f"keyset_mouse{kind}_combo", 160), spacer()], height=26),
        row(m.nid("keyset_row"), [field("keyset_count_text"), edit(f"keyset_mouse{kind}_num_edit", 60, 3),
                                  field("keyset_delay_text", 60), edit(f"keyset_mouse{kind}_delay_edit", 44, 2),
                                  field("keyset_speed_text", 60), edit(f"keyset_mouse{kind}_speed_edit", 44, 2),
                                  spacer()], height=26)]

def key_set():
    pages = [
        page(0, [row("keyset_default_row", [field("keyset_default_text", 120),
                                            widget("QLabel", "keyset_default_caption", string("styleClass", "value", False)),
                                            spacer()], height=26)]),
        page(1, [row(m.nid("keyset_row"), [field("keyset_button_text"), combo("keyset_mousekey_combo"), spacer()], height=26)]),
        page(2, motion_rows("swing", "keyset_direction_text")),
        page(3, motion_rows("wheel", "keyset_direction_text")),
        page(4, [row(m.nid("keyset_row"), [field("keyset_dpi_text"), combo("keyset_mousedpi_combo"), spacer()], height=26)]),
        page(5, [row(m.nid("keyset_row"), [field("keyset_interval_text"), edit("keyset_mousefire_interval_edit", 60, 3),
                                           field("keyset_count_text", 60), edit("keyset_mousefire_num_edit", 60, 3),
                                           spacer()], height=26)]),
        page(6, [row("keyset_modifier_row", [field("keyset_modifier_text")]
                     + [modifier_box(i, t) for i, t in enumerate(["keyset_modifier_none_text", "keyset_ctrl_text",
                                                                   "keyset_shift_text", "keyset_alt_text",
                                                                   "keyset_win_text"])]
                     + [spacer()], 4, 26),
                 row(m.nid("keyset_row"), [field("keyset_key_text"),
                                           widget("QLineEdit", "keyset_keyboard_text_edit",
                                                  string("styleClass", "capture", False) + size("minimumSize", 200, 26)
                                                  + size("maximumSize", 200, 26) + prop("readOnly", "<bool>true</bool>")
                                                  + string("placeholderTextId", "keyset_capture_placeholder", False)),
                                           spacer()], height=28),
                 widget("QLabel", "keyset_capture_hint", string("styleClass", "hint", False)
                        + prop("wordWrap", "<bool>true</bool>"))]),
        page(7, [row(m.nid("keyset_row"), [field("keyset_media_text"), combo("keyset_media_combo"), spacer()], height=26)]),
        page(8, [row(m.nid("keyset_row"), [field("keyset_system_text"), combo("keyset_system_combo"), spacer()], height=26)]),
        page(9, [row(m.nid("keyset_row"), [field("keyset_macro_text"), combo("keyset_macro_combo"), spacer()], height=26),
                 row(m.nid("keyset_row"), [field("keyset_repeat_text"), combo("keyset_macro_over_combo"), spacer()], height=26),
                 widget("QWidget", "keyset_macro_cycle_layout", size("minimumSize", 0, 26) + size("maximumSize", 16777215, 26),
                        layout=("QHBoxLayout", 8, (0, 0, 0, 0), [field("keyset_repeat_count_text"),
                                                                  edit("keyset_macro_cycle_edit", 60, 3), spacer()]))]),
        page(10, [row(m.nid("keyset_row"), [field("keyset_gun_text"), combo("keyset_gunkey_combo"), spacer()], height=26)]),
        page(11, [row(m.nid("keyset_row"), [field("keyset_combination_text"), combo("keyset_combokey_combo"), spacer()], height=26)]),
    ]
    tabs = widget("QStackedWidget", "function_switch_tablayout", "", "".join(pages))
    left = widget("QWidget", "keyset_edit_column", "", layout=("QVBoxLayout", 6, (0, 0, 0, 0), [
        row("keyset_title_row", [widget("QLabel", "keyset_key_name_label", size("minimumSize", 400, 24)), spacer()], height=26),
        row("keyset_function_row", [field("keyset_function_text"), combo("keyset_function_combo"), spacer()], height=26),
        tabs]))
    buttons = widget("QWidget", "keyset_button_column", size("minimumSize", 130, 0) + size("maximumSize", 130, 16777215),
                     layout=("QVBoxLayout", 6, (0, 0, 0, 0), [
                         button("key_butt_keydefalut", "keyset_default_button_text"),
                         button("key_butt_keysave", "keyset_apply_button_text"),
                         button("key_butt_keycancel", "keyset_cancel_button_text"),
                         button("key_butt_prosave", "keyset_write_button_text", "primary"),
                         spacer(False)]))
    body = widget("QWidget", "keyset_layout", "", layout=("QHBoxLayout", 16, (0, 0, 0, 0), [left, buttons]))
    hint = widget("QLabel", "keyset_pick_hint", string("textId", "keyset_pick_hint_text", False)
                  + string("styleClass", "hint", False))
    test = widget("QLabel", "text_test", prop("visible", "<bool>false</bool>"))
    return widget("QWidget", "keyset_panel", m.rect(0, 0, 800, 196) + string("styleClass", "panel", False)
                  + string("styleSheet", KEYSET_QSS),
                  layout=("QVBoxLayout", 4, (24, 8, 24, 8), [hint, body, test, spacer(False)]))

def write_all():
    m.write("XML/CustomControlXML/KeySet.xml", m.document("KeySet", key_set()))

# The key set panel on the second key-function tab of the mouse and keyboard pages.
KEY_PANELS = {1: lambda: widget("CKeySetControlUI", "KeySetItem")}
