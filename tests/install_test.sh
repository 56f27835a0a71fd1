#!/usr/bin/env bash
# Installs the game into a temporary prefix, or builds its Debian package, and
# checks what arrives there and that the installed launcher starts the game.
#
#   install_test.sh tree|launch|package BUILD_DIR
#
# ctest sets CMAKE_COMMAND, CPACK_COMMAND and BRETTSPIEL_VERSION.
set -euo pipefail

test_case=$1
build=$2
work=$(mktemp -d)
game=""
xserver=""

cleanup() {
    [[ -z "$game" ]] || kill "$game" 2>/dev/null || true
    [[ -z "$xserver" ]] || kill "$xserver" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf -- "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the command every fifth of a second until it succeeds; gives up after $1 seconds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# The pictures the game loads, below Texturen/.
pictures=(
    board/{top_l,top_r,bottom_l,bottom_r,side}.tga
    box/top{,_all,_g,_b,_g_b,_o,_g_o,_b_o,_g_b_o,_s,_g_s,_b_s,_g_b_s,_o_s,_g_o_s,_b_o_s}.tga
    box/{down,side,computer}.tga
    dice/{1..6}.tga
    rules/{front,back}.tga
    skybox/arctic_{down,west,east,north,south,up}.tga
    table/{top_bottom,front_back,side,leg}.tga
)

# Every file an installation holds, given the directories of launcher, data and program.
expected_files() {
    local launcherdir=$1 share=$2 programdir=$3
    printf '%s\n' "$launcherdir/brettspiel" "$programdir/brettspiel/brettspiel" \
        "$share/applications/brettspiel.desktop" \
        "$share/metainfo/brettspiel.metainfo.xml" \
        "$share/icons/hicolor/256x256/apps/brettspiel.png" \
        "${pictures[@]/#/$share/games/brettspiel/Texturen/}"
}

# "f PATH" per file and "d PATH" per directory that holding those files needs.
listing_of_files() {
    awk -F/ '{ print "f " $0; p = $1; for (i = 2; i <= NF; i++) { print "d " p; p = p "/" $i } }' |
        sort -u
}

# The same listing for a real tree.
listing_of_tree() {
    (cd "$1" && find . -mindepth 1 \( -type d -printf 'd %P\n' \) -o -printf 'f %P\n') | sort -u
}

install_into() {
    "$CMAKE_COMMAND" --install "$build" --prefix "$1" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install into '$1'"; }
}

# Started from elsewhere with a display that cannot exist, the program must
# report under its own name and with the argument unchanged.
check_launcher_passes_arguments() {
    local launcher=$1 bogus=':99 $(exit 3) "x" *'
    mkdir -p "$work/elsewhere"
    if (cd "$work/elsewhere" && "$launcher" -display "$bogus") >"$work/args.out" 2>"$work/args.err"; then
        fail "$launcher accepted the display '$bogus'"
    fi
    grep -qF "freeglut (brettspiel): failed to open display '$bogus'" "$work/args.err" ||
        { cat "$work/args.err" >&2; fail "$launcher did not start the program with its arguments"; }
}

test_tree() {
    # Quotes, dollars, stars and spaces in the prefix must not disturb the launcher.
    local prefix="$work/pre fix \$(exit 3) \"'*"
    install_into "$prefix"
    diff <(expected_files bin share libexec | listing_of_files) <(listing_of_tree "$prefix") ||
        fail "the installed tree differs (< expected, > installed)"
    [[ -x "$prefix/bin/brettspiel" ]] || fail "the launcher is not executable"

    local report
    report=$(desktop-file-validate "$prefix/share/applications/brettspiel.desktop" 2>&1) &&
        [[ -z "$report" ]] || fail "desktop-file-validate: $report"
    appstreamcli validate --no-net "$prefix/share/metainfo/brettspiel.metainfo.xml" ||
        fail "appstreamcli rejects the metadata"
    local newest
    newest=$(grep -o -m1 '<release version="[^"]*"' "$prefix/share/metainfo/brettspiel.metainfo.xml")
    [[ "$newest" == "<release version=\"$BRETTSPIEL_VERSION\"" ]] ||
        fail "the newest release in the metadata is not $BRETTSPIEL_VERSION: $newest"
    local icon
    icon=$(identify -format '%m %wx%h' "$prefix/share/icons/hicolor/256x256/apps/brettspiel.png")
    [[ "$icon" == "PNG 256x256" ]] || fail "the icon is '$icon'"

    # Reached through a relative symbolic link to an absolute one.
    mkdir -p "$work/links"
    ln -s "$prefix/bin/brettspiel" "$work/links/absolute"
    ln -s absolute "$work/links/relative"
    check_launcher_passes_arguments "$work/links/relative"
}

# A private X server: other tests open windows of the same title on the shared
# display, and the program's window carries nothing else to tell it apart.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xserver=$!
    wait_for 60 test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
}

game_alive() {
    kill -0 "$game" 2>/dev/null ||
        { cat "$work/game.out" "$work/game.err" >&2; fail "the game ended on its own"; }
}

find_window() {
    game_alive
    window=$(xdotool search --onlyvisible --name '^brettspiel$' 2>/dev/null | head -n1)
    [[ -n "$window" ]]
}

# A drawn scene: many colours, and no colour covering most of the window (an
# empty or untextured frame is one flat colour or a few).
scene_drawn() {
    game_alive
    import -window "$window" "$work/shot.png" 2>/dev/null || return 1
    local colours pixels dominant
    colours=$(identify -format '%k' "$work/shot.png")
    pixels=$(identify -format '%[fx:w*h]' "$work/shot.png")
    dominant=$(convert "$work/shot.png" -format '%c' histogram:info:- | sort -rn |
        awk -F: 'NR == 1 { print $1 + 0 }')
    shot="$colours colours, the commonest on $dominant of $pixels pixels"
    ((colours >= 500 && dominant * 2 < pixels))
}

game_ended() { ! kill -0 "$game" 2>/dev/null; }

# ESC as a real key press, again if the first one came before the window was ready.
press_escape_until_gone() {
    local attempt
    for attempt in 1 2 3 4 5 6; do
        timeout 20 xdotool windowfocus --sync "$window" key Escape || true
        wait_for 15 game_ended && return 0
    done
    return 1
}

test_launch() {
    local prefix="$work/prefix with space"
    install_into "$prefix"
    start_display
    mkdir -p "$work/elsewhere"
    # In a sanitizer build the GL driver is unloaded before the leak check at
    # exit, so its allocations cannot be told from ours; the test suites check
    # our leaks with the driver kept loaded. Address and undefined-behaviour
    # errors still end the run.
    local asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    (cd "$work/elsewhere" && ASAN_OPTIONS=$asan_options exec "$prefix/bin/brettspiel") \
        >"$work/game.out" 2>"$work/game.err" &
    game=$!
    wait_for 120 find_window || fail "no window titled brettspiel"
    shot="none"
    wait_for 120 scene_drawn || fail "the window shows no drawn scene ($shot)"
    echo "scene: $shot"
    press_escape_until_gone || fail "ESC did not end the game"
    local status=0
    wait "$game" || status=$?
    game=""
    if [[ $status -ne 0 || -s "$work/game.out" || -s "$work/game.err" ]]; then
        cat "$work/game.out" "$work/game.err" >&2
        fail "the game ended with status $status; it must end with 0 and print nothing"
    fi
}

test_package() {
    "$CPACK_COMMAND" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack"; }
    local debs=("$work"/pkg/*.deb)
    [[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made no single package: ${debs[*]}"
    local deb=${debs[0]}

    # dpkg-deb lists "./usr/..." as the last column; directories end in a slash.
    diff <(expected_files games share libexec | sed 's|^|usr/|' | listing_of_files) \
        <(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed -n 's|^\./\(.\)|\1|p' |
            awk '/\/$/ { sub(/\/$/, ""); print "d " $0; next } { print "f " $0 }' | sort -u) ||
        fail "the package's contents differ (< expected, > packaged)"
    dpkg-deb -c "$deb" | grep '^-rwxr-xr-x .* \./usr/games/brettspiel$' >/dev/null ||
        fail "the packaged launcher is not executable"

    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    local library
    # GL through GLVND is libopengl0; libgl1 would do as well.
    for library in 'libglut3[.0-9]*' 'libglu1-mesa' '(libgl1|libopengl0)'; do
        grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    [[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the package is not in section games"

    # The unpacked launcher finds the unpacked program next to it.
    dpkg-deb -x "$deb" "$work/root"
    check_launcher_passes_arguments "$work/root/usr/games/brettspiel"
}

case "$test_case" in
    tree) test_tree ;;
    launch) test_launch ;;
    package) test_package ;;
    *) fail "unknown case '$test_case'" ;;
esac
