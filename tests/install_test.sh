#!/usr/bin/env bash
# Installs the game into a temporary prefix, or takes its Debian packages, and
# checks what arrives there and that the installed launcher starts the game.
#
#   install_test.sh tree|launch BUILD_DIR      (ctest sets CMAKE_COMMAND, BRETTSPIEL_VERSION
#                                               and BRETTSPIEL_APP_ID)
#   install_test.sh package DEB_DIR            (tools/check-package, after building them)
set -euo pipefail

test_case=$1
build=$2
work=$(mktemp -d)
# The games started here keep their save in the work folder, never in the home.
export XDG_STATE_HOME="$work/state"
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

# The pictures the game loads and the window's icon, below Texturen/.
pictures=(
    icon.tga
    board/{top_l,top_r,bottom_l,bottom_r,side}.tga
    box/top{,_all,_g,_b,_g_b,_o,_g_o,_b_o,_g_b_o,_s,_g_s,_b_s,_g_b_s,_o_s,_g_o_s,_b_o_s}.tga
    box/{down,side,computer_leicht,computer_mittel,computer_stark}.tga
    dice/{1..6}.tga
    rules/{front,back}.tga
    skybox/arctic_{down,west,east,north,south,up}.tga
    table/{top_bottom,front_back,side,leg}.tga
    en/box/top{,_all,_g,_b,_g_b,_o,_g_o,_b_o,_g_b_o,_s,_g_s,_b_s,_g_b_s,_o_s,_g_o_s,_b_o_s}.tga
    en/rules/front.tga
)

icon_sizes=(48 64 128 256)

# Every file of the program's part of an installation, given the directories of
# launcher, data and program and the man pages' suffix.
expected_program_files() {
    local launcherdir=$1 share=$2 programdir=$3 man=$4 size
    printf '%s\n' "$launcherdir/brettspiel" "$programdir/brettspiel/brettspiel" \
        "$share/applications/$BRETTSPIEL_APP_ID.desktop" \
        "$share/metainfo/$BRETTSPIEL_APP_ID.metainfo.xml" \
        "$share/icons/hicolor/scalable/apps/$BRETTSPIEL_APP_ID.svg" \
        "$share/man/man6/brettspiel.6$man" "$share/man/de/man6/brettspiel.6$man"
    for size in "${icon_sizes[@]}"; do
        echo "$share/icons/hicolor/${size}x$size/apps/$BRETTSPIEL_APP_ID.png"
    done
}

# The pictures' part, with the catalogues.
expected_data_files() {
    printf '%s\n' "${pictures[@]/#/$1/games/brettspiel/Texturen/}"
    echo "$1/locale/en/LC_MESSAGES/brettspiel.mo"
}

expected_web_files() {
    printf '%s\n' index.html seite.js brettspiel.js brettspiel.wasm brettspiel.data.gz |
        sed "s|^|$1/games/brettspiel-web/|"
}

expected_files() {
    expected_program_files "$@"
    expected_data_files "$2"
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

# Installed, the program finds its catalogue: an English locale (generated or not) gets
# English, a German one German.
check_languages() {
    local launcher=$1 first
    # sed reads the whole help, where head would leave the program a closed pipe to write to.
    first=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 "$launcher" --help | sed -n 1p)
    [[ "$first" == "Usage: brettspiel "* ]] || fail "$launcher speaks no English: $first"
    first=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 "$launcher" --help | sed -n 1p)
    [[ "$first" == "Aufruf: brettspiel "* ]] || fail "$launcher speaks no German: $first"
}

# appstreamcli passes a tree with hints of lesser severity too; here any hint fails.
check_appstream_tree() {
    local report
    report=$(appstreamcli validate-tree --pedantic --no-net "$1" 2>&1) &&
        ! grep -qE '(errors|warnings|infos|pedantic): [0-9]' <<<"$report" ||
        { echo "$report" >&2; fail "appstreamcli validate-tree --pedantic finds fault with $1"; }
}

# Each pixel size is a PNG of that size; the scalable one is an SVG.
check_icons() {
    local dir=$1 size icon
    for size in "${icon_sizes[@]}"; do
        icon=$(identify -format '%m %wx%h' "$dir/${size}x$size/apps/$BRETTSPIEL_APP_ID.png")
        [[ "$icon" == "PNG ${size}x$size" ]] || fail "the $size pixel icon is '$icon'"
    done
    icon=$(file -b --mime-type "$dir/scalable/apps/$BRETTSPIEL_APP_ID.svg")
    [[ "$icon" == image/svg+xml ]] || fail "the scalable icon is '$icon'"
}

test_tree() {
    # Quotes, dollars, stars and spaces in the prefix must not disturb the launcher.
    local prefix="$work/pre fix \$(exit 3) \"'*"
    install_into "$prefix"
    diff <(expected_files bin share libexec "" | listing_of_files) <(listing_of_tree "$prefix") ||
        fail "the installed tree differs (< expected, > installed)"
    [[ -x "$prefix/bin/brettspiel" ]] || fail "the launcher is not executable"

    local report
    report=$(desktop-file-validate "$prefix/share/applications/$BRETTSPIEL_APP_ID.desktop" 2>&1) &&
        [[ -z "$report" ]] || fail "desktop-file-validate: $report"
    check_appstream_tree "$prefix"
    local newest
    newest=$(grep -o -m1 '<release version="[^"]*"' "$prefix/share/metainfo/$BRETTSPIEL_APP_ID.metainfo.xml")
    [[ "$newest" == "<release version=\"$BRETTSPIEL_VERSION\"" ]] ||
        fail "the newest release in the metadata is not $BRETTSPIEL_VERSION: $newest"
    check_icons "$prefix/share/icons/hicolor"

    # Reached through a relative symbolic link to an absolute one.
    mkdir -p "$work/links"
    ln -s "$prefix/bin/brettspiel" "$work/links/absolute"
    ln -s absolute "$work/links/relative"
    check_launcher_passes_arguments "$work/links/relative"
    check_languages "$work/links/relative"
}

# A private X server: other tests open windows of the same title on the shared
# display, and the program's window carries nothing else to tell it apart.
# Xvfb picks a free display itself; it counts as started once it is still running and
# answers on the display it named. A server that went away at once is started again.
start_display() {
    local attempt
    for attempt in 1 2 3; do
        rm -f "$work/display"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
        xserver=$!
        if wait_for 60 test -s "$work/display"; then
            DISPLAY=":$(head -n1 "$work/display")"
            export DISPLAY
            sleep 0.5
            kill -0 "$xserver" 2>/dev/null && xdpyinfo >/dev/null 2>&1 && return 0
        fi
        echo "Xvfb, attempt $attempt, did not stay up:" >&2
        cat "$work/xvfb.log" >&2
        kill "$xserver" 2>/dev/null || true
        wait "$xserver" 2>/dev/null || true
        xserver=""
    done
    fail "Xvfb did not start"
}

game_alive() {
    kill -0 "$game" 2>/dev/null ||
        { cat "$work/game.out" "$work/game.err" "$work/xvfb.log" >&2; fail "the game ended on its own"; }
}

find_window() {
    game_alive
    window=$(xdotool search --onlyvisible --name '^Brettspiel$' 2>/dev/null | head -n1)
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
    wait_for 120 find_window || fail "no window titled Brettspiel"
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

# "f PATH" per file and "d PATH" per directory of a package, from dpkg-deb's
# listing ("./usr/..." as the last column; directories end in a slash).
listing_of_package() {
    dpkg-deb -c "$1" | awk '{ print $NF }' | sed -n 's|^\./\(.\)|\1|p' |
        awk '/\/$/ { sub(/\/$/, ""); print "d " $0; next } { print "f " $0 }' | sort -u
}

check_package_contents() {
    local deb=$1 name
    name=$(dpkg-deb -f "$deb" Package)
    shift
    diff <({ "$@"; printf '%s\n' "share/doc/$name/copyright" "share/doc/$name/changelog.Debian.gz" \
        "share/lintian/overrides/$name"; } |
        sed 's|^|usr/|' | listing_of_files) <(listing_of_package "$deb") ||
        fail "the contents of $name differ (< expected, > packaged)"
    [[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "$name is not in section games"
}

# Exactly one file matches the pattern; prints it.
only_file() {
    local files=("$@")
    [[ ${#files[@]} -eq 1 && -f "${files[0]}" ]] || fail "not one package: ${files[*]}"
    echo "${files[0]}"
}

test_package() {
    local dir=$build program data web
    program=$(only_file "$dir"/brettspiel_*_"$(dpkg --print-architecture)".deb)
    data=$(only_file "$dir"/brettspiel-data_*_all.deb)
    BRETTSPIEL_APP_ID=$(sed -n 's|^.*/metainfo/\(.*\)\.metainfo\.xml$|\1|p' < <(dpkg-deb -c "$program"))
    [[ -n "$BRETTSPIEL_APP_ID" ]] || fail "brettspiel holds no AppStream metadata"

    check_package_contents "$program" expected_program_files games share libexec .gz
    check_package_contents "$data" expected_data_files share
    web=$(only_file "$dir"/brettspiel-web_*_all.deb)
    check_package_contents "$web" expected_web_files share
    dpkg-deb -c "$program" | grep '^-rwxr-xr-x .* \./usr/games/brettspiel$' >/dev/null ||
        fail "the packaged launcher is not executable"
    [[ "$(dpkg-deb -f "$data" Architecture)" == all ]] || fail "brettspiel-data is not Architecture: all"

    local depends version library
    depends=$(dpkg-deb -f "$program" Depends)
    version=$(dpkg-deb -f "$data" Version)
    # GL through GLVND is libopengl0; libgl1 would do as well.
    for library in 'libglut3[.0-9]*' '(libgl1|libopengl0)' \
        "brettspiel-data \(= ${version//./\\.}\)"; do
        grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
    done

    # Both unpacked into one root: the tree AppStream sees, and a game that starts.
    dpkg-deb -x "$program" "$work/root"
    dpkg-deb -x "$data" "$work/root"
    check_appstream_tree "$work/root"
    check_icons "$work/root/usr/share/icons/hicolor"
    check_launcher_passes_arguments "$work/root/usr/games/brettspiel"
    check_languages "$work/root/usr/games/brettspiel"
    BRETTSPIEL_LAUNCHER="$work/root/usr/games/brettspiel" "$(dirname "$0")/../debian/tests/smoke" ||
        fail "the unpacked game did not start and end with ESC"
}

case "$test_case" in
    tree) test_tree ;;
    launch) test_launch ;;
    package) test_package ;;
    *) fail "unknown case '$test_case'" ;;
esac
