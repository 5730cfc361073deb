"""The lighting layouts: the lighting panel of every device page, the colour
window and the music window. make_layouts.py calls write_all()."""
import make_layouts as m
from make_layouts import widget, string, size, prop, spacer, row, label, check, choice, hslider

NOFOCUS = prop("focusPolicy", "<enum>Qt::NoFocus</enum>")

LIGHT_QSS = (
    "QComboBox { min-height: 22px; }"
    "QPushButton[styleClass=\"swatch\"] { border: 1px solid #39445A; border-radius: 3px; }"
    "QPushButton[styleClass=\"swatch\"]:hover { border-color: #FFFFFF; }"
    "COptionUI[styleClass=\"swatch\"]:checked { border: 2px solid #FFFFFF; }"
    "QPushButton[styleClass=\"colour_show\"] { border: 1px solid #39445A; border-radius: 4px; }"
    "QLineEdit[styleClass=\"rgb\"] { max-width: 30px; min-width: 30px; padding: 2px 3px; }"
    "QWidget:disabled { color: #4A5263; }"
)

def button(name, text_id, cls="secondary", w=0, h=24):
    return widget("QPushButton", name, string("textId", text_id, False) + string("styleClass", cls, False)
                  + size("minimumSize", w, h) + NOFOCUS)

def swatch_option(name, group):
    return choice(name, group, text="", w=22).replace("<string>choice</string>", "<string>swatch</string>")

def swatch(name, w=22, h=18):
    return widget("QPushButton", name, string("styleClass", "swatch", False) + size("minimumSize", w, h)
                  + size("maximumSize", w, h) + NOFOCUS)

def combo(name, w=150, cls="QComboBox"):
    return widget(cls, name, size("minimumSize", w, 24) + size("maximumSize", w + 40, 24))

def rgb_edits(prefix, letters="RGB"):
    items = []
    for c in letters:
        items.append(widget("QLabel", f"{prefix}{c}_label", string("text", c.upper()) + string("styleClass", "field", False)))
        items.append(widget("QLineEdit", f"{prefix}{c}", string("styleClass", "rgb", False)
                            + prop("maxLength", "<number>3</number>") + size("minimumSize", 38, 22)))
    return items

def column(name, items, spacing=6, w=None):
    p = ""
    if w:
        p = size("minimumSize", w, 0) + size("maximumSize", w, 16777215)
    return widget("QWidget", name, p, layout=("QVBoxLayout", spacing, (0, 0, 0, 0), items))

def light_control():
    left = column("light_settings_column", [
        row("lighteffect_layout", [label("light_effect_title", "light_effect_text", w=78),
                                   combo("light_combo_modeSelect", cls="RowHidingCombo")], height=26),
        row("lightcustom_layout", [label("light_custom_title", "light_custom_group_text", w=78),
                                   combo("light_combo_custommodeSelect", 90),
                                   button("custom_bright_color_btn", "light_custom_bright_text"),
                                   button("custom_off_color_btn", "light_custom_off_text")], height=26),
        row("light_combo_ZZCCmodeSelectLayout", [label("light_board_title", "light_board_mode_text", w=78),
                                                 combo("light_combo_ZZCCmodeSelect")], height=26),
        row("light_combo_AudiomodeSelectLayout", [label("light_audio_title", "light_audio_mode_text", w=78),
                                                  combo("light_combo_audiomodeSelect", 110),
                                                  button("music_setting_btn", "music_setting_text")], height=26),
        row("deng_light_layout", [label("light_brightness_title", "light_brightness_text", w=78),
                                  hslider("deng_light_slider", 160)], height=24),
        row("deng_speed_layout", [label("light_speed_title", "light_speed_text", w=78),
                                  hslider("deng_speed_slider", 160)], height=24),
        row("deng_fx_layout", [label("light_direction_title", "light_direction_text", w=78),
                               choice("deng_FXL_check", "light_direction", "light_set_right_to_left_text", w=96),
                               choice("deng_FXR_check", "light_direction", "light_set_left_to_right_text", w=96)],
            height=26),
        row("deng_same_row", [button("deng_same_mode", "light_same_mode_text", "primary", h=26), spacer()], height=28),
        spacer(False)], w=290)
    colour_page = widget("QWidget", "light_colour_page", "", layout=("QHBoxLayout", 14, (0, 0, 0, 0), [
        column("light_colour_column", [
            row("light_cycle_row", [check("deng_7color_check"), label("light_cycle_title", "light_colour_cycle_text"),
                                    spacer()], height=24),
            row("deng_color_layout", [
                widget("QPushButton", "deng_colordp_btn", string("styleClass", "colour_show", False)
                       + size("minimumSize", 40, 40) + size("maximumSize", 40, 40) + NOFOCUS
                       + string("tooltipId", "light_colour_window_tip", False)),
                widget("QWidget", "deng_rgb_layout", "", layout=("QHBoxLayout", 4, (0, 0, 0, 0),
                                                                  rgb_edits("deng_edit_"))),
                spacer()], height=42),
            row("light_swatch_row", [swatch(f"color_option_{i}") for i in range(8)] + [spacer()], spacing=5, height=20),
            spacer(False)], w=262),
        widget("QWidget", "colorpallet_layout", size("minimumSize", 190, 0), layout=("QVBoxLayout", 0, (0, 0, 0, 0), [
            widget("CColorPaletteUI", "deng_Color_Pallet", size("minimumSize", 190, 120) + size("maximumSize", 190, 130)),
            spacer(False)]))]))
    audio_page = widget("QWidget", "light_audio_colour_page", "", layout=("QHBoxLayout", 14, (0, 0, 0, 0), [
        column("light_audio_colour_column", [
            row("audio_colour_kind_row", [choice("audio_BkColor_check", "light_audio_colour", "light_audio_background_text", w=90),
                                          choice("audio_FgColor_check", "light_audio_colour", "light_audio_foreground_text", w=90),
                                          spacer()], height=24),
            row("audio_cycle_row", [check("deng_7audiocolor_check"), label("audio_cycle_title", "light_colour_cycle_text"),
                                    spacer(), button("Close_bkColor_btn", "light_audio_no_background_text")], height=24),
            widget("QWidget", "light_audiocolor_layout", "", layout=("QVBoxLayout", 6, (0, 0, 0, 0), [
                row("audio_colour_row", [
                    widget("QPushButton", "deng_audiocolordp_btn", string("styleClass", "colour_show", False)
                           + size("minimumSize", 30, 30) + size("maximumSize", 30, 30) + NOFOCUS),
                    widget("QWidget", "deng_audio_rgb_layout", "", layout=("QHBoxLayout", 4, (0, 0, 0, 0),
                                                                            rgb_edits("deng_audioedit_"))),
                    spacer()], height=32),
                row("audio_swatch_row", [swatch(f"audiocolor_option_{i}") for i in range(8)] + [spacer()], spacing=5, height=20)])),
            spacer(False)], w=262),
        widget("QWidget", "audiocolorpallet_layout", size("minimumSize", 190, 0), layout=("QVBoxLayout", 0, (0, 0, 0, 0), [
            widget("CColorPaletteUI", "deng_audioColor_Pallet", size("minimumSize", 190, 120) + size("maximumSize", 190, 130)),
            spacer(False)]))]))
    tabs = widget("QStackedWidget", "light_color_tablayout", "", colour_page + audio_page)
    right = widget("QWidget", "light_color_layout", "", layout=("QVBoxLayout", 0, (0, 0, 0, 0), [tabs]))
    return widget("QWidget", "light_control", m.rect(0, 0, 800, 196) + string("styleClass", "panel", False)
                  + string("styleSheet", m.PANEL_QSS + LIGHT_QSS),
                  layout=("QHBoxLayout", 18, (24, 8, 24, 8), [left, right]))

def caption(title_id, buttons):
    def cap_btn(name, image):
        return widget("QPushButton", name, string("styleClass", "caption_btn", False)
                      + size("minimumSize", 36, 30) + size("maximumSize", 36, 30)
                      + string("bkimage", f"file='common/{image}'", False) + NOFOCUS
                      + prop("visible", "<bool>false</bool>") * (name in HIDDEN_CAPTION))
    return widget("QWidget", "wnd_caption", string("styleClass", "caption", False)
                  + size("minimumSize", 0, 40) + size("maximumSize", 16777215, 40),
                  layout=("QHBoxLayout", 2, (14, 0, 6, 0), [
                      widget("QLabel", "wnd_title", string("textId", title_id, False) + string("styleClass", "title", False)),
                      spacer()] + [cap_btn(n, i) for n, i in buttons]))

# Caption buttons shown only when they apply (restore while maximised; the
# menu button has nothing to offer yet).
HIDDEN_CAPTION = ("restorebtn", "menubtn")

def footer(buttons):
    return row("wnd_footer", [spacer()] + [button(n, t, c, w=90, h=30) for n, t, c in buttons], spacing=10, height=34)

def colour_window():
    presets = widget("QWidget", "preset_grid", "", layout=("QVBoxLayout", 5, (0, 0, 0, 0), [
        row(f"preset_row_{r}", [swatch_option(f"color_option_{r * 10 + i}", "colour_preset") for i in range(10)] + [spacer()],
            spacing=5, height=22) for r in range(2)]))
    collected = widget("QWidget", "collect_grid", "", layout=("QVBoxLayout", 5, (0, 0, 0, 0), [
        row(f"collect_row_{r}", [swatch_option(f"collect_color_option_{r * 10 + i}", "colour_collect") for i in range(10)] + [spacer()],
            spacing=5, height=22) for r in range(2)]))
    side = column("colour_side", [
        row("colour_show_row", [widget("QPushButton", "color_show_btn", string("styleClass", "colour_show", False)
                                       + size("minimumSize", 64, 40) + size("maximumSize", 64, 40) + NOFOCUS),
                                spacer()], height=42),
        row("colour_rgb_row", rgb_edits("color_edit_", "rgb") + [spacer()], height=26),
        widget("QWidget", "7color_layout", "", layout=("QHBoxLayout", 6, (0, 0, 0, 0), [
            check("7color"), label("7color_title", "light_colour_cycle_text"), spacer(),
            widget("QLabel", "7color_collect", prop("visible", "<bool>false</bool>"))])),
        spacer(False)], w=250)
    body = widget("QWidget", "colour_body", "", layout=("QVBoxLayout", 8, (16, 10, 16, 10), [
        row("colour_top", [widget("CColorPaletteUI", "Pallet", size("minimumSize", 260, 170)), side], spacing=16, height=176),
        label("preset_title", "colour_presets_text"), presets,
        label("collect_title", "colour_collected_text"), collected,
        footer([("laterbtn", "cancel_text", "secondary"), ("okbtn", "confirm_text", "primary")])]))
    root = widget("QWidget", "root", m.rect(0, 0, 560, 470) + string("styleClass", "window", False)
                  + string("styleSheet", m.PANEL_QSS + LIGHT_QSS),
                  layout=("QVBoxLayout", 0, (0, 0, 0, 0), [
                      caption("colour_window_title", [("menubtn", "menu.svg"), ("minbtn", "min.svg"), ("maxbtn", "max.svg"),
                                                      ("restorebtn", "restore.svg"), ("closebtn", "close.svg")]), body]))
    return root

def music_window():
    rows = []
    for i in range(1, 5):
        rows.append(row(f"audio_style_row{i}", [
            choice(f"audio_select_tab{i}", "music_style", text=f"{i}", w=34),
            widget("QLineEdit", f"audio_edit_name{i}", size("minimumSize", 200, 24) + prop("maxLength", "<number>20</number>")),
            spacer()], height=26))
    for c, t in (("r", "music_red_text"), ("g", "music_green_text"), ("b", "music_blue_text")):
        rows.append(row(f"audio_{c}_row", [label(f"audio_{c}_title", t, w=60), hslider(f"audio_{c}_slider", 220)], height=24))
    body = widget("QWidget", "music_body", "", layout=("QVBoxLayout", 6, (16, 8, 16, 10), rows
                                                        + [spacer(False), footer([("okbtn", "confirm_text", "primary")])]))
    return widget("QWidget", "root", m.rect(0, 0, 369, 276) + string("styleClass", "window", False)
                  + string("styleSheet", m.PANEL_QSS + LIGHT_QSS),
                  layout=("QVBoxLayout", 0, (0, 0, 0, 0), [
                      caption("music_window_title", [("maxbtn", "max.svg"), ("restorebtn", "restore.svg"),
                                                     ("closebtn", "close.svg")]), body]))

def write_all():
    # The layout numbering of the other generated files stays as it was.
    saved = m._n[0]
    m.write("XML/CustomControlXML/LightControl.xml", m.document("LightControl", light_control()))
    m.write("XML/PalletDialog.xml", m.document("ColorSelectWnd", colour_window()))
    m.write("XML/music.xml", m.document("MusicWnd", music_window()))
    m._n[0] = saved

# The lighting panel on the first key-function tab of every page.
KEY_PANELS = {0: lambda: widget("CLightControlUI", "LightControlItem")}
