#!/usr/bin/env bash
# The user's road through a real window on a virtual X display: a project from an artwork PDF,
# data imported, elements placed by dragging a grid cell and by context menus, a PDF generated
# directly and N-up, the project saved; then the PDFs are checked with outside tools.
#
#   scripts/ui-scenario.sh [OUTDIR]
#
# Each run keeps its screenshots (one per step), fixtures and PDFs in a new folder of its own
# under OUTDIR (default /tmp), and prints where. Runs in the same OUTDIR never meet: each has its
# folder and its own X display. STUBCRAFT_EXE names the program (default: the build of
# scripts/run.sh). Every step waits, bounded, for what it changes on the screen. Exits 0 only
# when every step and check passes; a failure names its step.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

if [ "${1:-}" != "--inside" ]; then
    parent="${1:-/tmp}"
    mkdir -p "$parent"
    # Earlier runs' folders go after two days.
    find "$parent" -maxdepth 1 -type d -name 'scenario-*' -mtime +2 -exec rm -rf {} + 2>/dev/null || true
    out="$(mktemp -d "$(cd "$parent" && pwd)/scenario-$(date +%Y%m%d-%H%M%S).XXXX")"
    echo "scenario folder: $out"
    exe="${STUBCRAFT_EXE:-$root/${STUBCRAFT_BUILD_DIR:-build/release}/app/stubcraft}"
    if [ ! -x "$exe" ]; then
        echo "FAIL [start]: no program at $exe (build it with scripts/run.sh or set STUBCRAFT_EXE)" >&2
        exit 1
    fi
    for tool in Xvfb xdotool import convert compare pdfinfo pdftotext pdftoppm pdfimages zbarimg qpdf; do
        command -v "$tool" >/dev/null || { echo "FAIL [start]: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
    done
    # A display of its own: the server picks a free number itself and writes it once it listens,
    # so runs started together never take the same one.
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
    deadline=$((SECONDS + 60))
    until grep -q '^[0-9][0-9]*$' "$out/display" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "FAIL [start]: no X display (see $out/xvfb.log)" >&2
            exit 1
        fi
        sleep 0.1
    done
    # A fresh home and nothing of the caller's environment.
    home="$out/home"
    mkdir -p "$home"
    set +e
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime" \
        DISPLAY=":$(cat "$out/display")" STUBCRAFT_EXE="$exe" \
        "$0" --inside "$out"
    status=$?
    echo "scenario folder: $out"
    exit $status
fi

out="$2"
exe="$STUBCRAFT_EXE"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
step="start"
shotno=0
app_pid=""
failures=0

log() { printf '%s\n' "$*"; }
fail() { log "FAIL [$step]: $*"; failures=$((failures + 1)); }
die() {
    log "FAIL [$step]: $*"
    import -window root "$out/failed.png" 2>/dev/null && log "  screenshot failed.png"
    exit 1
}
cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

# Runs the command until it succeeds, up to $1 seconds. Every step waits this way for what it
# changes on the screen, never for a fixed time.
wait_until() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# ---- Fixtures, made here ------------------------------------------------------------------------
step="fixtures"
fixtures="$out/fixtures"
rm -rf "$fixtures" "$out"/*.png "$out"/*.pdf "$out"/*.stubcraft
mkdir -p "$fixtures"

# A one-page artwork of 400 x 250 pt: a blue frame and the word ARTWORK as real text.
make_artwork() {
    local content='0.16 0.35 0.63 RG 2 w 4 4 392 242 re S BT 0.16 0.35 0.63 rg /F1 24 Tf 250 18 Td (ARTWORK) Tj ET'
    local objects=(
        '<< /Type /Catalog /Pages 2 0 R >>'
        '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 250] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>'
        "<< /Length ${#content} >>
stream
$content
endstream"
        '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>'
    )
    local pdf=$'%PDF-1.4\n' offsets=() i
    for i in "${!objects[@]}"; do
        offsets+=("${#pdf}")
        pdf+="$((i + 1)) 0 obj
${objects[$i]}
endobj
"
    done
    local xref=${#pdf}
    pdf+="xref
0 $((${#objects[@]} + 1))
0000000000 65535 f 
"
    for i in "${offsets[@]}"; do pdf+="$(printf '%010d 00000 n ' "$i")
"; done
    pdf+="trailer
<< /Size $((${#objects[@]} + 1)) /Root 1 0 R >>
startxref
$xref
%%EOF
"
    printf '%s' "$pdf" > "$1"
}
LC_ALL=C make_artwork "$fixtures/artwork.pdf"
qpdf --check "$fixtures/artwork.pdf" >/dev/null || die "the artwork fixture is no sound PDF"

names=(Zoë Bob Cy)
codes=(ABC-001 ABC-002 ABC-003)
photos=(zoe bob cy)
colours=('#dc3c28' '#28a03c' '#3246c8')
for i in 0 1 2; do
    convert -size 96x72 "xc:${colours[$i]}" -fill '#401010' -draw 'rectangle 16,12,56,42' \
        -units PixelsPerInch -density 72 -quality 90 "$fixtures/${photos[$i]}.jpg"
done
{
    echo "Name,Code,Photo"
    for i in 0 1 2; do echo "${names[$i]},${codes[$i]},$fixtures/${photos[$i]}.jpg"; done
} > "$fixtures/data.csv"

# ---- The window -----------------------------------------------------------------------------------
shot() {
    shotno=$((shotno + 1))
    local file
    file="$out/$(printf '%02d' "$shotno")-$1.png"
    import -window root "$file"
    last_shot="$file"
    log "  screenshot $(basename "$file")"
}

# "r g b" of a pixel of the last screenshot.
pixel() {
    convert "$last_shot" -format "%[fx:int(255*p{$1,$2}.r+0.5)] %[fx:int(255*p{$1,$2}.g+0.5)] %[fx:int(255*p{$1,$2}.b+0.5)]" info:
}

# Pixels of a row or column of the last screenshot as "index r g b" lines.
row_pixels() { convert "$last_shot" -crop "${3}x1+$1+$2" +repage txt:- | awk -F'[ ,:()]+' 'NR>1 { print $1, $3, $4, $5 }'; }
column_pixels() { convert "$last_shot" -crop "1x${3}+$1+$2" +repage txt:- | awk -F'[ ,:()]+' 'NR>1 { print $2, $3, $4, $5 }'; }

expect_pixel() { # name x y "r g b" tolerance
    local got
    got="$(pixel "$2" "$3")"
    if ! awk -v a="$got" -v b="$4" -v t="$5" 'BEGIN { split(a, x, " "); split(b, y, " ");
            for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < -t || d > t) exit 1 } }'; then
        fail "$1 at ($2,$3) is ($got), expected ($4)"
    fi
}

# Keyboard focus to a window; --sync waits until it has it, within bounds.
focus() { timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true; }
key() { xdotool key --clearmodifiers --delay 80 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 20 "$1"; }

# Scene point (x, y) → screen point.
sx() { echo $((win_x + $1)); }
sy() { echo $((win_y + scene_top + $1)); }

# Whether a popup dims the page: the toolbar's colour changes.
popup_shown() { shot_quiet; [ "$(pixel "$(sx 4)" "$(sy 4)")" != "242 243 246" ]; }
popup_gone() { shot_quiet; [ "$(pixel "$(sx 4)" "$(sy 4)")" = "242 243 246" ]; }
shot_quiet() { import -window root "$out/.probe.png"; last_shot="$out/.probe.png"; }
# A wide popup (the problem list) is up: white where the grid shows through a narrow one.
problems_shown() { shot_quiet; [ "$(pixel "$(sx 200)" "$(sy $((scene_h / 2)))")" = "255 255 255" ]; }
# The menu bar is on (no popup shown or waiting, no run): its darkest pixel is the black of its
# labels, not the grey of disabled ones.
menu_on() {
    shot_quiet
    [ "$(convert "$last_shot" -crop "300x${scene_top}+${win_x}+${win_y}" +repage -colorspace gray \
        -format '%[fx:int(255*minima)]' info:)" -lt 80 ]
}
# Whether two images differ in more than $3 pixels.
differ() {
    local count
    count="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
    awk -v c="$count" -v most="$3" 'BEGIN { exit !(c ~ /^[0-9.e+]+$/ && c + 0 > most) }'
}
# The screen has come to rest: two screenshots in a row are the same but for a text cursor.
still() {
    shot_quiet
    cp "$last_shot" "$out/.still.png"
    sleep 0.1
    shot_quiet
    ! differ "$out/.still.png" "$last_shot" 40
}
# The editor's area as it is now, and whether it has changed since.
editor_area() { echo "$((centre_right - centre_left))x$((scene_h - 49 - 144))+$(sx $centre_left)+$(sy 49)"; }
remember_editor() { shot_quiet; convert "$last_shot" -crop "$(editor_area)" +repage "$out/.editor.png"; }
# A new screenshot's editor area as the signature of its pixels, to compare looks.
editor_signature() {
    shot_quiet
    convert "$last_shot" -crop "$(editor_area)" +repage -format '%#' info: 2>/dev/null || true
}
editor_changed() {
    shot_quiet
    convert "$last_shot" -crop "$(editor_area)" +repage "$out/.editor-now.png"
    differ "$out/.editor.png" "$out/.editor-now.png" 50
}

# A top-level window with that exact title, once it is mapped.
find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }

# The centre x of the button left of the rightmost one in a row of buttons (#E0E0E0, on a popup
# or the toolbar), scanning the last screenshot leftwards from (right, y); y is a row below the
# buttons' labels.
second_button_x() {
    local right=$1 y=$2
    row_pixels $((right - 400)) "$y" 400 | sort -n -r | awk -v base=$((right - 400)) '
        { grey = ($2 == 224 && $3 == 224 && $4 == 224) }
        grey && !in_button { runs++; in_button = 1; end[runs] = $1 }
        !grey && in_button { in_button = 0; start[runs] = $1 + 1 }
        END { if (runs >= 2) print base + int((start[2] + end[2]) / 2) }'
}

# Chooses a file in the program's file dialog (titled $1): the path typed into its name field.
answer_file_dialog() {
    local dialog
    wait_until 60 bash -c "xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1" \
        || die "no file dialog \"$1\""
    dialog="$(find_window "$1")"
    focus "$dialog"
    key ctrl+a
    type_text "$2"
    key Return
    wait_until 60 bash -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null 2>&1" \
        || die "the file dialog \"$1\" stays open"
}

step="open artwork"
log "step: $step"
"$exe" "$fixtures/artwork.pdf" > "$out/stubcraft.log" 2>&1 &
app_pid=$!
title="artwork — Stubcraft"
wait_until 60 bash -c "xdotool search --onlyvisible --name '^$title\$' >/dev/null 2>&1" \
    || die "no window titled \"$title\" (see stubcraft.log)"
win="$(find_window "$title")"
# Without a window manager the window sits where it is put: placed (again, should the program
# still be placing it) until it is at the top left in its size.
geometry_is_set() {
    local g
    g="$(xdotool getwindowgeometry --shell "$win")"
    if grep -q '^X=0$' <<<"$g" && grep -q '^Y=0$' <<<"$g" && grep -q '^WIDTH=1280$' <<<"$g" \
        && grep -q '^HEIGHT=860$' <<<"$g"; then
        return 0
    fi
    xdotool windowmove "$win" 0 0 windowsize "$win" 1280 860
    return 1
}
wait_until 20 geometry_is_set || die "the window does not take its size"
eval "$(xdotool getwindowgeometry --shell "$win" | sed 's/^/win_/' | tr 'A-Z' 'a-z')"
focus "$win"
shot_quiet

# The scene begins below the menu bar: the first row of the toolbar's colour.
find_scene_top() {
    shot_quiet
    scene_top="$(column_pixels $((win_x + 3)) "$win_y" 120 | awk '$2 == 242 && $3 == 243 && $4 == 246 && !found { print $1; found = 1 }')"
    [ -n "$scene_top" ]
}
wait_until 30 find_scene_top || die "no toolbar (#F2F3F6) at the window's left edge"
scene_w=$win_width
scene_h=$((win_height - scene_top))
shot opened
expect_pixel "toolbar" "$(sx 4)" "$(sy 4)" "242 243 246" 0
expect_pixel "toolbar" "$(sx 640)" "$(sy 44)" "242 243 246" 0
expect_pixel "toolbar line" "$(sx 4)" "$(sy 48)" "200 202 207" 0
expect_pixel "right panel line" "$(sx $((scene_w - 250)))" "$(sy 300)" "200 202 207" 0

# The page as the editor shows it: its border, read from the screenshot.
step="page border"
centre_left=404
centre_right=$((scene_w - 251))
mid_y=$(((49 + scene_h - 144) / 2))
mid_x=$(((centre_left + centre_right) / 2))
# The page's left and top edges at the middle of the editor, its right edge just below its top.
find_page() {
    shot_quiet
    page_left="$(row_pixels "$(sx $centre_left)" "$(sy $mid_y)" $((mid_x - centre_left)) |
        awk -v base="$centre_left" '!($2 == 240 && $3 == 240 && $4 == 240) && !found { print base + $1; found = 1 }')"
    page_top="$(column_pixels "$(sx $mid_x)" "$(sy 49)" $((mid_y - 49)) |
        awk '!($2 == 240 && $3 == 240 && $4 == 240) && !found { print 49 + $1; found = 1 }')"
    [ -n "$page_left" ] && [ -n "$page_top" ] || return 1
    page_right="$(row_pixels "$(sx $mid_x)" "$(sy $((page_top + 2)))" $((centre_right - mid_x)) | sort -n -r |
        awk -v base="$mid_x" '!($2 == 240 && $3 == 240 && $4 == 240) && !found { print base + $1; found = 1 }')"
    [ -n "$page_right" ] || return 1
    # Fitted: as much room on its left as on its right.
    local slack=$(((page_left - centre_left) - (centre_right - page_right)))
    [ "$slack" -ge -12 ] && [ "$slack" -le 12 ]
}
# The page was fitted to the window's first size: View > Zoom to Fit.
key ctrl+9
wait_until 30 find_page || die "no page fitted in the editor"
# The border is 192 grey; antialiasing blends it with its neighbours when it falls between pixels.
border="$(pixel "$(sx "$page_left")" "$(sy "$mid_y")")"
awk -v c="$border" 'BEGIN { split(c, v, " "); exit !(v[1] == v[2] && v[2] == v[3] && v[1] >= 192 && v[1] <= 228) }' \
    || fail "the page border is ($border), not 192 grey"
scale="$(awk -v l="$page_left" -v r="$page_right" 'BEGIN { printf "%.6f", (r - l) / 400 }')"
log "  page at scene ($page_left, $page_top), $scale px/pt"
# A page point (points from the top left) as scene coordinates.
page_x() { awk -v p="$1" -v l="$page_left" -v s="$scale" 'BEGIN { printf "%d", l + p * s + 0.5 }'; }
page_y() { awk -v p="$1" -v t="$page_top" -v s="$scale" 'BEGIN { printf "%d", t + p * s + 0.5 }'; }

# ---- Keys after a file dialog: the import popup takes Escape at once -----------------------------
step="import popup takes Escape"
log "step: $step"
key ctrl+i
answer_file_dialog "Import Data" "$fixtures/data.csv"
wait_until 60 popup_shown || die "no import popup"
key Escape
wait_until 20 popup_gone || die "Escape does not close the import popup right after the file dialog"
# ---- end of: import popup takes Escape ---------------------------------------------------------

step="import data"
log "step: $step"
key ctrl+i
answer_file_dialog "Import Data" "$fixtures/data.csv"
wait_until 60 popup_shown || die "no import popup"
shot import-popup
# The popup's buttons: right-aligned 20 from its bottom right; Import is left of Cancel.
import_bottom=$((75 + (scene_h - 150) - 20))
import_row_y=$((import_bottom - 16))
bx="$(second_button_x "$(sx $((scene_w - 70)))" "$(sy $((import_bottom - 4)))")"
[ -n "$bx" ] || die "no Import button in the popup"
xdotool mousemove --sync "$bx" "$(sy $import_row_y)" click 1
wait_until 60 popup_gone || die "the import popup stays"
# The grid: a header of 24 and rows of 24, the first row current.
first_row_current() { shot_quiet; [ "$(pixel "$(sx 140)" "$(sy $((49 + 24 + 12)))")" != "255 255 255" ]; }
wait_until 30 first_row_current || fail "the grid shows no current first row"
shot imported

# Drags a grid cell to a scene point in small moves, so that the drag starts and travels.
drag() {
    local x0=$1 y0=$2 x1=$3 y1=$4 i
    xdotool mousemove --sync "$(sx "$x0")" "$(sy "$y0")"
    xdotool mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do
        xdotool mousemove --sync "$(sx $((x0 + (x1 - x0) * i / 16)))" "$(sy $((y0 + (y1 - y0) * i / 16)))"
        sleep 0.05
    done
    xdotool mousemove --sync "$(sx "$x1")" "$(sy "$y1")"
    # Pacing, not waiting: the drop target sees the last move before the release.
    sleep 0.2
    xdotool mouseup 1
}

# A popup menu of the program: a visible window of its own that was not there before the menu
# was asked for (remember_windows).
visible_windows() { xdotool search --onlyvisible --pid "$app_pid" --name '.*' 2>/dev/null | sort; }
remember_windows() { known_windows="$(visible_windows)"; }
menu_shown() { [ -n "$(comm -13 <(echo "$known_windows") <(visible_windows))" ]; }
menu_gone() { ! menu_shown; }
submenu_shown() { [ "$(comm -13 <(echo "$known_windows") <(visible_windows) | wc -l)" -ge 2 ]; }

step="Name as text (drag)"
log "step: $step"
name_x=$(page_x 70)
name_y=$(page_y 40)
remember_windows
shot_quiet
cp "$last_shot" "$out/.before-name.png"
drag 60 $((49 + 24 + 12)) "$name_x" "$name_y"
wait_until 20 menu_shown || die "no adding menu after the drop"
shot adding-menu
key Down Return
wait_until 20 menu_gone || die "the adding menu stays"
# What changed on the page (the thumbnails below it left out) since before the drag.
page_changes() {
    convert "$last_shot" "$out/.before-name.png" -compose difference -composite \
        -crop "$(editor_area)" +repage \
        -colorspace gray -threshold 10% -format '%@' info: 2>/dev/null || true
}
# Drawn once the change is a box that is not empty and two looks in a row agree.
name_seen=""
name_drawn() {
    shot_quiet
    local now
    now="$(page_changes)"
    [[ "$now" =~ ^[1-9][0-9]*x[1-9] ]] && [ "$now" = "$name_seen" ] || { name_seen="$now"; false; }
}
wait_until 30 name_drawn || die "the new text is not drawn, or the page keeps changing"
shot name-added

# The element is selected and, with an installed font, has no problem marker: on the page only
# the text and its selection frame changed, the frame one page point and a pixel outside the
# text's content rectangle in the editor.
marker="$name_seen"
text_rect=""
if [[ "$marker" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
    text_rect="$(awk -v w="${BASH_REMATCH[1]}" -v h="${BASH_REMATCH[2]}" -v x="${BASH_REMATCH[3]}" -v y="${BASH_REMATCH[4]}" \
        -v l="$page_left" -v t="$page_top" -v cl="$centre_left" -v s="$scale" \
        'BEGIN { i = s + 1; printf "%.2f %.2f %.2f %.2f", (x + i + cl - l) / s, (y + i + 49 - t) / s, (w - 2 * i) / s, (h - 2 * i) / s }')"
    log "  text content rectangle (pt): $text_rect"
else
    fail "no content rectangle of the text in the editor"
fi

# ---- The grid takes the keys from a click -----------------------------------------------------
step="grid click then Down"
log "step: $step"
# The text shows the current row: a click on the first row, then Down, shows the second one.
row_colour() { shot_quiet; pixel "$(sx 140)" "$(sy $((49 + 24 * $1 + 12)))"; }
first_current() { [ "$(row_colour 1)" != "255 255 255" ] && [ "$(row_colour 2)" = "255 255 255" ]; }
second_current() { [ "$(row_colour 2)" != "255 255 255" ] && [ "$(row_colour 1)" = "255 255 255" ]; }
xdotool mousemove --sync "$(sx 140)" "$(sy $((49 + 24 + 12)))" click 1
wait_until 10 first_current || fail "the clicked row is not current"
page_before="$(editor_signature)"
key Down
wait_until 10 second_current || fail "Down after a click does not make the next row current"
page_changed() { [ "$(editor_signature)" != "$page_before" ]; }
wait_until 10 page_changed || fail "the page does not show the next row after Down"
shot grid-down
key Up
wait_until 10 first_current || fail "Up does not go back to the first row"

# ---- end of: grid click then Down -----------------------------------------------------------------

step="Code as barcode (context menu)"
log "step: $step"
remember_windows
remember_editor
xdotool mousemove --sync "$(sx "$(page_x 250)")" "$(sy "$(page_y 50)")" click 3
wait_until 20 menu_shown || die "no context menu"
# Paste (disabled, skipped), then the columns' submenus: Add 'Code' is the second.
key Down Down Right
wait_until 10 submenu_shown || die "no submenu"
key Down Return
wait_until 20 menu_gone || die "the context menu stays"
wait_until 30 editor_changed || die "the editor shows no barcode"
shot code-added

step="Photo as image (context menu)"
log "step: $step"
remember_windows
remember_editor
xdotool mousemove --sync "$(sx "$(page_x 90)")" "$(sy "$(page_y 150)")" click 3
wait_until 20 menu_shown || die "no context menu"
key Down Down Down Right
wait_until 10 submenu_shown || die "no submenu"
key Down Down Return
wait_until 20 menu_gone || die "the context menu stays"
wait_until 30 editor_changed || die "the editor shows no image"
shot photo-added

# ---- One copy, one paste (after the context menus, which list Paste first once it is on) -------
step="copy then one paste"
log "step: $step"
# The selected text again (the grid had the keys), then Ctrl+C and one Ctrl+V: the pasted copy,
# selected and offset, changes the page; Ctrl+Z takes it away again. The page is compared by
# the signature of its pixels: a new text is drawn without a problem marker to look for.
xdotool mousemove --sync "$(sx "$name_x")" "$(sy "$name_y")" click 1
# The click's repaint is over when two looks in a row agree.
markers_before="$(editor_signature)"
settled() { local now; now="$(editor_signature)"; [ "$now" = "$markers_before" ] || { markers_before="$now"; false; }; }
wait_until 10 settled || fail "the page keeps changing after the click on the text"
key ctrl+c
key ctrl+v
pasted() { [ "$(editor_signature)" != "$markers_before" ]; }
wait_until 10 pasted || fail "one Ctrl+V right after Ctrl+C pastes nothing"
shot pasted
markers_pasted="$(editor_signature)"
log "  markers $markers_before, with the copy $markers_pasted"
# The later checks expect the one text: the copy goes again.
key ctrl+z
unpasted() { [ "$(editor_signature)" != "$markers_pasted" ]; }
wait_until 10 unpasted || fail "Ctrl+Z does not take the pasted copy away"
# ---- end of: copy then one paste --------------------------------------------------------------

step="preflight"
log "step: $step"
# A photo gone missing is a problem the preflight lists; it is back before the generation.
mv "$fixtures/cy.jpg" "$fixtures/cy.jpg.away"
# The toolbar's right buttons end 8 from its right edge; Preflight is left of Generate PDF. The
# row below their labels is read from the screenshot.
shot_quiet
bx="$(second_button_x "$(sx $((scene_w - 8)))" "$(sy 42)")"
[ -n "$bx" ] || die "no Preflight button in the toolbar"
xdotool mousemove --sync "$bx" "$(sy 24)" click 1
wait_until 60 popup_shown || die "no preflight popup"
wait_until 30 problems_shown || die "the preflight lists no problems (Cy's photo is missing)"
wait_until 30 still || die "the preflight popup does not come to rest"
shot preflight
# Return on the list shows its first problem: the photo of Cy's row, whose problem the right
# panel shows in red.
key Return
wait_until 20 popup_gone || die "the preflight popup stays"
red_in_panel() {
    shot_quiet
    [ "$(convert "$last_shot" -crop "230x400+$(sx $((scene_w - 240)))+$(sy 49)" +repage \
        -fill black +opaque '#BB0000' -format '%[fx:int(mean*w*h)]' info:)" -gt 20 ]
}
wait_until 20 red_in_panel || fail "Show Problem does not select the photo with its problem"
shot problem-shown
mv "$fixtures/cy.jpg.away" "$fixtures/cy.jpg"

# Opens the options of a generation into $1 (Ctrl+G, the save dialog).
generation_options() {
    key ctrl+g
    answer_file_dialog "Select Output PDF File" "$1"
    wait_until 60 popup_shown || die "no export options"
    wait_until 30 still || die "the export options do not come to rest"
}
# The options popup: 500 wide and centred, its buttons 20 from its bottom right; its height is
# read from the screenshot (the white panel's lowest row, inside its left margin).
press_generate() {
    shot_quiet
    local bottom
    bottom="$(column_pixels "$(sx $((scene_w / 2 - 240)))" "$(sy $((scene_h / 2)))" $((scene_h / 2)) |
        awk '!($2 == 255 && $3 == 255 && $4 == 255) && !found { print $1; found = 1 }')"
    [ -n "$bottom" ] || die "no bottom edge of the options popup"
    local y=$((scene_h / 2 + bottom - 20 - 16))
    local bx
    bx="$(second_button_x "$(sx $((scene_w / 2 + 250 - 20)))" "$(sy $((scene_h / 2 + bottom - 20 - 4)))")"
    [ -n "$bx" ] || die "no Generate PDF button"
    xdotool mousemove --sync "$bx" "$(sy $y)" click 1
}
# Waits for the run's end: its file written, and the menu bar back on (it is off while the
# progress or any popup queued behind it is shown). The problem list of a run ("Problems
# Detected") follows the progress popup: it is kept in a screenshot and closed with Escape.
wait_for_run() {
    local target=$1 deadline=$((SECONDS + 240))
    wait_until 180 test -s "$target" || die "no $(basename "$target") written"
    until test -s "$target" && popup_gone && menu_on; do
        [ "$SECONDS" -lt "$deadline" ] || die "the run does not end"
        if problems_shown; then
            wait_until 30 still || die "the problem list does not come to rest"
            shot problems-detected
            key Escape
            wait_until 20 popup_gone || die "the problem list stays"
        fi
        sleep 0.2
    done
}

step="generate"
log "step: $step"
generation_options "$out/tickets.pdf"
shot generation-options
press_generate
wait_for_run "$out/tickets.pdf"
shot generated

step="2 x 2 N-up"
log "step: $step"
generation_options "$out/tickets-2x2.pdf"
# The popup's top, read from the screenshot; below it, at fixed offsets of its layout, the
# "Multiple copies per sheet" box and the Columns and Rows fields.
shot_quiet
options_top="$(column_pixels "$(sx $((scene_w / 2 - 240)))" "$(sy 0)" $((scene_h / 2)) | sort -n -r |
    awk '!($2 == 255 && $3 == 255 && $4 == 255) && !found { print $1 + 1; found = 1 }')"
[ -n "$options_top" ] || die "no top edge of the options popup"
options_left=$((scene_w / 2 - 250))
xdotool mousemove --sync "$(sx $((options_left + 38)))" "$(sy $((options_top + 36)))" click 1
for field in 85 134; do
    xdotool mousemove --sync "$(sx $((options_left + 300)))" "$(sy $((options_top + field)))" click 1
    key ctrl+a
    type_text 2
    key Tab
done
wait_until 30 still || die "the options do not come to rest"
shot nup-options
press_generate
wait_for_run "$out/tickets-2x2.pdf"
shot nup-generated

step="save"
log "step: $step"
# A project begun from a PDF is saved under a new name: Save asks for it.
key ctrl+s
answer_file_dialog "Save Stubcraft Project" "$out/tickets.stubcraft"
wait_until 30 test -s "$out/tickets.stubcraft" || fail "no project file saved"
wait_until 30 bash -c "xdotool search --onlyvisible --name '^tickets — Stubcraft\$' >/dev/null 2>&1" \
    || fail "the title does not name the saved project"
shot saved

# ---- No project, no save: Ctrl+S after Close Project opens no dialog -----------------------------
step="Ctrl+S after Close Project"
log "step: $step"
focus "$win"
key ctrl+w
wait_until 30 bash -c "xdotool search --onlyvisible --name '^Stubcraft\$' >/dev/null 2>&1" \
    || die "Close Project does not go back to the welcome page"
# Ctrl+O after Ctrl+S: its dialog shows that the keys were handled, in order.
key ctrl+s
key ctrl+o
dialog_up() { [ -n "$(find_window 'Save Stubcraft Project')" ] || [ -n "$(find_window 'Open Stubcraft Project')" ]; }
wait_until 60 dialog_up || die "no Open dialog after Ctrl+O"
if [ -n "$(find_window 'Save Stubcraft Project')" ]; then
    shot save-without-project
    fail "Ctrl+S without a project opens the save dialog"
    focus "$(find_window 'Save Stubcraft Project')"
    key Escape
fi
wait_until 30 bash -c "xdotool search --onlyvisible --name '^Open Stubcraft Project\$' >/dev/null 2>&1" \
    || die "no Open dialog after Ctrl+O"
focus "$(find_window 'Open Stubcraft Project')"
key Escape
wait_until 30 bash -c "! xdotool search --onlyvisible --name '^Open Stubcraft Project\$' >/dev/null 2>&1" \
    || die "the Open dialog stays"
# ---- end of: Ctrl+S after Close Project ----------------------------------------------------------

# ---- The output --------------------------------------------------------------------------------
step="pdfinfo"
info="$(pdfinfo "$out/tickets.pdf")" || die "pdfinfo cannot read tickets.pdf"
grep -q '^Pages: *3$' <<<"$info" || fail "tickets.pdf has not 3 pages"
grep -q '^Page size: *400 x 250 pts' <<<"$info" || fail "tickets.pdf's page is not the artwork's size"
grep -q '^Pages: *1$' <<<"$(pdfinfo "$out/tickets-2x2.pdf")" || fail "tickets-2x2.pdf has not 1 sheet"

step="pdftotext"
for page in 1 2 3; do
    text="$(pdftotext -enc UTF-8 -f $page -l $page "$out/tickets.pdf" -)"
    grep -q ARTWORK <<<"$text" || fail "page $page has no ARTWORK"
    if grep -q -e 'Zoë' -e 'Bob' <<<"$text"; then fail "page $page has live text of a name"; fi
done

step="barcodes"
for page in 1 2 3; do
    pdftoppm -r 200 -f $page -l $page -singlefile -png "$out/tickets.pdf" "$out/page-$page"
    got="$(zbarimg -q --raw "$out/page-$page.png" 2>/dev/null | tr -d '\r')"
    [ "$got" = "${codes[$((page - 1))]}" ] || fail "page $page reads \"$got\", not ${codes[$((page - 1))]}"
done

step="JPEG streams"
mkdir -p "$out/images"
pdfimages -j "$out/tickets.pdf" "$out/images/img"
stored="$(sha256sum "$out"/images/*.jpg 2>/dev/null | cut -d' ' -f1 | sort -u)"
for p in "${photos[@]}"; do
    sum="$(sha256sum "$fixtures/$p.jpg" | cut -d' ' -f1)"
    grep -q "$sum" <<<"$stored" || fail "$p.jpg is not stored unchanged"
done

step="qpdf --check"
for f in tickets.pdf tickets-2x2.pdf; do
    qpdf --check "$out/$f" > "$out/$f.check.txt" 2>&1 || fail "qpdf finds faults in $f (see $f.check.txt)"
done

step="default black"
qpdf --qdf --object-streams=disable "$out/tickets.pdf" "$out/tickets-qdf.pdf" || true
LC_ALL=C grep -a -q '1 1 1 1 k' "$out/tickets-qdf.pdf" || fail "no \"1 1 1 1 k\" for the default black"

step="text ink"
if [ -n "$text_rect" ]; then
    pdftoppm -r 144 -f 1 -l 1 -singlefile -png "$out/tickets.pdf" "$out/ink-output"
    pdftoppm -r 144 -f 1 -l 1 -singlefile -png "$fixtures/artwork.pdf" "$out/ink-artwork"
    read -r tx ty tw th <<<"$text_rect"
    # Around the text, 30 pt each way, nothing but the text differs from the artwork; its ink
    # lies within the editor's content rectangle (1.5 pt for the rounding of screen pixels).
    region="$(awk -v x="$tx" -v y="$ty" -v w="$tw" -v h="$th" \
        'BEGIN { m = 30; printf "%dx%d+%d+%d", (w + 2*m) * 2, (h + 2*m) * 2, (x - m) * 2, (y - m) * 2 }')"
    ink="$(convert "$out/ink-output.png" "$out/ink-artwork.png" -compose difference -composite \
        -crop "$region" +repage -colorspace gray -threshold 30% -format '%@' info:)"
    if [[ "$ink" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        if ! awk -v w="${BASH_REMATCH[1]}" -v h="${BASH_REMATCH[2]}" -v x="${BASH_REMATCH[3]}" -v y="${BASH_REMATCH[4]}" \
            -v tx="$tx" -v ty="$ty" -v tw="$tw" -v th="$th" 'BEGIN {
                l = (x / 2) + tx - 30; t = (y / 2) + ty - 30; r = l + w / 2; b = t + h / 2
                exit !(w > 0 && l >= tx - 1.5 && t >= ty - 1.5 && r <= tx + tw + 1.5 && b <= ty + th + 1.5) }'; then
            fail "the text's ink ($ink in the 144 dpi region $region) lies outside the editor's rectangle $text_rect"
        fi
    else
        fail "no ink of the text on page 1"
    fi
fi

step="quit"
focus "$win"
key ctrl+q
if ! wait_until 30 bash -c "! kill -0 $app_pid 2>/dev/null"; then
    shot not-quit
    fail "the program does not quit"
fi
rm -f "$out"/.probe.png "$out"/.still.png "$out"/.editor*.png

if [ "$failures" -gt 0 ]; then
    log "$failures check(s) failed; screenshots and PDFs in $out"
    exit 1
fi
log "All steps passed; screenshots and PDFs in $out"
