#!/usr/bin/env python3
"""Writes the settings window layout (XML/setwnd.xml) and its update list
entry (XML/CustomControlXML/device_Update_list_item.xml) into data/skin.
Run from the repository root."""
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


def string(name, s, std=True):
    return prop(name, f"<string>{escape(s)}</string>", std)


def size(name, w, h):
    return prop(name, f"<size><width>{w}</width><height>{h}</height></size>")


def fixed(w, h):
    return size("minimumSize", w, h) + size("maximumSize", w, h)


def height(h):
    return size("minimumSize", 0, h) + size("maximumSize", 16777215, h)


def widget(cls, name, props="", layout=None):
    body = props
    if layout:
        kind, spacing, margins, items = layout
        m = "".join(prop(k, f"<number>{v}</number>") for k, v in zip(
            ["leftMargin", "topMargin", "rightMargin", "bottomMargin"], margins))
        body += f'<layout class="{kind}" name="{nid("layout")}">{prop("spacing", f"<number>{spacing}</number>")}{m}'
        body += "".join(f"<item>{it}</item>" for it in items) + "</layout>"
    return f'<widget class="{cls}" name="{name}">{body}</widget>'


def spacer(horizontal=True, w=0, h=0, fixed_size=False):
    o = "Qt::Horizontal" if horizontal else "Qt::Vertical"
    p = prop("orientation", f"<enum>{o}</enum>")
    if fixed_size:
        p += prop("sizeType", "<enum>QSizePolicy::Fixed</enum>")
    p += size("sizeHint", w, h).replace('name="sizeHint"', 'name="sizeHint" stdset="0"')
    return f'<spacer name="{nid("spacer")}">{p}</spacer>'


def text_id(tid):
    return string("textId", tid, False)


def style(cls):
    return string("styleClass", cls, False)


def label(name, tid=None, cls=None, extra=""):
    return widget("QLabel", name, (text_id(tid) if tid else "") + (style(cls) if cls else "") + extra)


def document(cls, root):
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <class>{cls}</class>\n {root}\n</ui>\n'


def write(path, text):
    full = os.path.join(SKIN, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


NOFOCUS = prop("focusPolicy", "<enum>Qt::NoFocus</enum>")
HAND = prop("cursor", "<cursorShape>Qt::PointingHandCursor</cursorShape>")
QSS = (
    "QWidget#set_body { background-color: #12151C; }"
    "QLabel[styleClass=\"section\"] { color: #FFFFFF; font-weight: bold; }"
    "QScrollArea#device_update_scroll { background-color: #171B24; border: 1px solid #232A37; border-radius: 6px; }"
    "QWidget#device_update_list_info { background-color: #171B24; }"
    "QCheckBox { color: #C9D1DE; spacing: 8px; }"
    "QLabel#update_status_image[state=\"ok\"] { color: #3FB950; }"
    "QLabel#update_status_image[state=\"update\"] { color: #0099FF; }"
    "QLabel#update_status_image[state=\"fail\"] { color: #E5484D; }"
)


def cap_btn(name, image, visible=True):
    p = style("caption_btn") + fixed(32, 28) + string("bkimage", f"file='common/{image}'", False) + NOFOCUS + HAND
    if not visible:
        p += prop("visible", "<bool>false</bool>")
    return widget("QPushButton", name, p)


def setwnd():
    caption = widget("QWidget", "set_caption", style("caption") + height(44), layout=(
        "QHBoxLayout", 2, (16, 0, 8, 0), [
            label("set_logo_small", cls="logo_small", extra=fixed(20, 20)),
            spacer(True, 10, 0, True),
            label("set_title", "set_title_text", "title", prop("fontId", "<number>0</number>", False)),
            spacer(),
            cap_btn("menubtn", "menu.svg", False),
            cap_btn("minbtn", "min.svg"),
            cap_btn("maxbtn", "max.svg", False),
            cap_btn("restorebtn", "restore.svg", False),
            cap_btn("closebtn", "close.svg")]))

    language_row = widget("QWidget", "language_row", "", layout=("QHBoxLayout", 12, (0, 0, 0, 0), [
        label("language_label", "language_label_text", extra=fixed(150, 28)),
        widget("QComboBox", "Language_combox_info", size("minimumSize", 220, 28) + NOFOCUS),
        spacer()]))

    def check(name, tid):
        return widget("QCheckBox", name, text_id(tid) + HAND + NOFOCUS)

    general = widget("QWidget", "general_group", "", layout=("QVBoxLayout", 6, (0, 0, 0, 0), [
        check("autostart_check", "autostart_check_text"),
        check("start_hidden_check", "start_hidden_check_text"),
        check("close_to_tray_check", "close_to_tray_check_text")]))

    status_row = widget("QWidget", "update_status_row", height(28), layout=("QHBoxLayout", 8, (0, 0, 0, 0), [
        widget("CircleProgress", "update_status_ring", fixed(20, 20)),
        label("update_status_image", extra=fixed(20, 20) + prop("alignment", "<set>Qt::AlignCenter</set>")),
        widget("QLabel", "Update_Status_text", style("subtitle")
               + prop("sizePolicy", '<sizepolicy hsizetype="Expanding" vsizetype="Preferred"><horstretch>1</horstretch><verstretch>0</verstretch></sizepolicy>')),
        widget("QPushButton", "update_check_btn", text_id("update_check_btn_text") + style("secondary")
               + size("minimumSize", 96, 26) + NOFOCUS + HAND)]))

    entries = widget("QWidget", "device_update_list_info", "", layout=(
        "QVBoxLayout", 0, (0, 0, 0, 0), [spacer(False)]))
    update_list = ('<widget class="QScrollArea" name="device_update_scroll">'
                   + size("minimumSize", 0, 104) + prop("widgetResizable", "<bool>true</bool>")
                   + prop("horizontalScrollBarPolicy", "<enum>Qt::ScrollBarAlwaysOff</enum>")
                   + prop("frameShape", "<enum>QFrame::NoFrame</enum>")
                   + entries + '</widget>')

    service_row = widget("QWidget", "update_service_row", "", layout=("QHBoxLayout", 12, (0, 0, 0, 0), [
        label("update_service_label", "update_service_label_text", extra=fixed(150, 28)),
        widget("QLineEdit", "update_service_edit", size("minimumSize", 0, 28)
               + string("placeholderTextId", "update_service_hint_text", False))]))

    footer = widget("QWidget", "set_footer", "", layout=("QHBoxLayout", 8, (0, 0, 0, 0), [
        label("software_ver_label", cls="footnote"),
        spacer(),
        widget("QPushButton", "laterbtn", text_id("close_btn_text") + style("primary")
               + size("minimumSize", 96, 30) + NOFOCUS + HAND)]))

    body = widget("QWidget", "set_body", string("styleSheet", QSS), layout=(
        "QVBoxLayout", 8, (24, 14, 24, 16), [
            label("language_section", "language_section_text", "section"),
            language_row,
            spacer(False, 0, 6, True),
            label("general_section", "general_section_text", "section"),
            general,
            spacer(False, 0, 6, True),
            label("update_section", "update_section_text", "section"),
            status_row,
            update_list,
            service_row,
            spacer(False),
            footer]))

    root = widget("QWidget", "root", prop("geometry", "<rect><x>0</x><y>0</y><width>630</width><height>500</height></rect>")
                  + style("window"), layout=("QVBoxLayout", 0, (0, 0, 0, 0), [caption, body]))
    return root


def list_item():
    row = widget("QWidget", "update_item_root", size("minimumSize", 0, 50) + size("maximumSize", 16777215, 50)
                 + string("styleSheet", "QWidget#update_item_root { border-bottom: 1px solid #232A37; }"),
                 layout=("QHBoxLayout", 10, (12, 0, 12, 0), [
                     widget("QCheckBox", "check_name_select", size("minimumSize", 110, 0) + NOFOCUS),
                     label("OldRev", extra=size("minimumSize", 110, 0)),
                     label("updateRev", extra=size("minimumSize", 110, 0)),
                     spacer(),
                     label("update_status_text", cls="subtitle"),
                     widget("QProgressBar", "update_status_ing", fixed(80, 8) + prop("textVisible", "<bool>false</bool>")
                            + prop("visible", "<bool>false</bool>")),
                     label("update_progress_value", extra=prop("visible", "<bool>false</bool>")),
                     label("update_status_ok", extra=fixed(16, 16) + string("text", "✓")
                           + prop("visible", "<bool>false</bool>"))]))
    return row


if __name__ == "__main__":
    write("XML/setwnd.xml", document("SetWnd", setwnd()))
    write("XML/CustomControlXML/device_Update_list_item.xml", document("UpdateInfoListItem", list_item()))
