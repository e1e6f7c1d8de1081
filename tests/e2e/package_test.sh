#!/usr/bin/env bash
# Makes the Debian package from the build, checks it as Debian's tools do,
# unpacks it into a temporary root (never into the machine) and plays it there
# through its launcher with a temporary home under Xvfb: the window, Escape,
# the save in the player's run folder, a second start after an upgrade of
# the installed files that keeps the player's changed save and a level the
# player changed, and a level pack played to its door with its record in its
# own save. The installed level tool checks good and broken levels and proves
# a small level and fails to prove one whose door is out of reach.
#   package_test.sh <build folder> <cpack command>
# Ends by itself: every wait is bounded, and the game is killed on the way out.
set -euo pipefail
build=$1
cpack=$2
work=$(mktemp -d /tmp/ilsmark-package-XXXXXX)
export SDL_AUDIODRIVER=dummy
game_pid=""
xvfb_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $* (after $SECONDS s)"
  if [ -s "$work/game.log" ]; then
    echo "--- the launcher's and the game's console:"
    tail -n 20 "$work/game.log"
  fi
  if [ -n "$game_pid" ]; then
    echo "--- the game's process, and the windows on the display:"
    ps -o pid,stat,etime,time,args -p "$game_pid" || true
    xdotool search --name '.' getwindowname %@ 2>&1 | head -n 5 || true
  fi
  exit 1
}
note() { echo "package: $*"; }
seconds() { echo "$SECONDS s"; }

# --- The package and Debian's checks ---
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$work/cpack.log")
[ -f "$deb" ] || { cat "$work/cpack.log"; fail "cpack made no package"; }
version=$(dpkg-deb -f "$deb" Version)
note "made $(basename "$deb") ($(seconds))"
[ "$(basename "$deb")" = "ilsmark_${version}_$(dpkg --print-architecture).deb" ] \
  || fail "the package is not named ilsmark_<version>_<arch>.deb"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-dejavu-core libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
  grep -q "\b$needed\b" <<< "$depends" || fail "the package does not depend on $needed: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
zcat "$root/usr/share/doc/ilsmark/changelog.gz" | sed -n 1p | grep -q "^ilsmark ($version)" \
  || fail "the changelog's latest entry is not version $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/ilsmark.metainfo.xml" \
  || fail "the AppStream metadata has no release $version"
desktop-file-validate "$root/usr/share/applications/ilsmark.desktop" \
  || fail "desktop-file-validate found faults"
appstream=$(appstreamcli validate --no-net "$root/usr/share/metainfo/ilsmark.metainfo.xml" 2>&1 || true)
if grep -q '^E:' <<< "$appstream"; then fail "AppStream errors: $appstream"; fi
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian reports errors"; }
note "lintian, desktop-file-validate and appstreamcli passed ($(seconds))"
for file in usr/games/ilsmark-level usr/share/man/man6/ilsmark-level.6.gz \
  usr/share/doc/ilsmark/examples/Level{0,1}.{txt,route}; do
  [ -f "$root/$file" ] || fail "the package has no /$file"
done

font=$root/usr/share/games/ilsmark/Resources/Assets/DejaVuSans.ttf
[ "$(readlink "$font")" = ../../../../fonts/truetype/dejavu/DejaVuSans.ttf ] \
  || fail "the font is not a link to fonts-dejavu-core's file"
# The root gets the font as if fonts-dejavu-core were installed in it too.
mkdir -p "$root/usr/share/fonts/truetype/dejavu"
ln -s /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$root/usr/share/fonts/truetype/dejavu/"
[ -f "$font" ] || fail "the font link leads nowhere"
installed=$root/usr/share/games/ilsmark/Resources
export ILSMARK_ROOT=$root
level_tool=$root/usr/games/ilsmark-level
examples=$root/usr/share/doc/ilsmark/examples
for tool in "$root/usr/games/ilsmark" "$level_tool"; do
  "$tool" --version | grep -qx "ilsmark.* (Ilsmark - Quorvane) $version" \
    || fail "$tool --version does not say $version"
done

# --- The level tool: check, then prove a small level and one it cannot ---
# Runs the level tool with the rest; fails unless it ends with status $1.
run_tool() {
  local status=$1 got=0
  shift
  "$level_tool" "$@" > "$work/tool.log" 2>&1 || got=$?
  [ "$got" = "$status" ] || { cat "$work/tool.log"; fail "ilsmark-level $* ended with $got, not $status"; }
}
mkdir -p "$work/mine"
cp "$examples/Level1.txt" "$work/mine/"
run_tool 0 check "$work/mine/Level1.txt"
grep -qx "$work/mine/Level1.txt: passes.*" "$work/tool.log" || fail "check did not pass a good level"
sed '20s/^\(.\{9\}\)./\1X/' "$examples/Level1.txt" > "$work/mine/Broken.txt"
run_tool 1 check "$work/mine/Level1.txt" "$work/mine/Broken.txt"
grep -qx "$work/mine/Broken.txt:20:10: 'X' is not a cell code: use W P S D E I C, or . for air" \
  "$work/tool.log" || { cat "$work/tool.log"; fail "check did not name the wrong cell by line and column"; }
# A small level with its door behind a wall three tiles high: the game plays
# it, but the check and the prover fail it (the prover once it has tried
# every place, well within its time).
printf '%s\n' WWWWWWWWWWWWWWWW W..............W W..............W W..............W \
  W.......W......W W.......W......W WS..C...W...C.DW WWWWWWWWWWWWWWWW > "$work/mine/Walled.txt"
run_tool 1 check "$work/mine/Walled.txt"
grep -qx "$work/mine/Walled.txt:7:15: the door cannot be reached from the start .*" "$work/tool.log" \
  || { cat "$work/tool.log"; fail "check did not find the door out of reach"; }
run_tool 1 prove "$work/mine/Walled.txt" --seconds 150
grep -q "Walled.txt: not proven: there is no route" "$work/tool.log" \
  || { cat "$work/tool.log"; fail "prove did not give up on a walled door"; }
note "check and prove turned down broken levels ($(seconds))"
cp "$examples/Level0.txt" "$work/mine/Level0.txt"
run_tool 0 prove "$work/mine/Level0.txt" --seconds 120
grep -q "Level0.txt: proven" "$work/tool.log" || { cat "$work/tool.log"; fail "prove did not prove the example's level 1"; }
[ -s "$work/mine/Level0.route" ] || fail "prove wrote no route beside the level"
note "prove: $(grep -o 'proven: [^(]*' "$work/tool.log")($(seconds))"

env -u DISPLAY -u WAYLAND_DISPLAY "$level_tool" watch "$work/mine/Level0.route" > "$work/tool.log" 2>&1 \
  && fail "watch went on without a display"
grep -q "cannot open a window" "$work/tool.log" || fail "watch did not say it has no display"

# --- A run folder that cannot be made says so on the console ---
touch "$work/not-a-folder"
if XDG_DATA_HOME=$work/not-a-folder "$root/usr/games/ilsmark" > "$work/game.log" 2>&1; then
  fail "the launcher went on without a run folder"
fi
grep -q "cannot make your run folder" "$work/game.log" || fail "no clear line about the run folder"

# --- Xvfb ---
# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 30))
while [ ! -s "$work/display" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start within 30 s: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")

# The example's route played in a window, on the level beside it.
run_tool 0 watch "$examples/Level0.route"
grep -q "on $examples/Level0.txt" "$work/tool.log" || fail "watch did not take the level beside the route"
grep -q "^door entered" "$work/tool.log" || { cat "$work/tool.log"; fail "watch did not reach the door"; }
note "watch played the example's route to the door ($(seconds))"

# True while the game and Xvfb both run; fails when Xvfb has gone.
game_running() {
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(tail -n 5 "$work/xvfb.log")"
  kill -0 "$game_pid" 2>/dev/null
}

# Lit (not black) pixels in a region of a fresh screenshot of the window.
lit() {
  rm -f "$work/shot.png"
  import -window "$window" "$work/shot.png" 2> /dev/null || true
  convert "$work/shot.png" -crop "$1" +repage -threshold 1% -format '%[fx:round(mean*w*h)]' \
    info: 2> /dev/null || echo 0
}
health_bar=110x20+62+34 # drawn only while a level is played

# In the main menu: Z for the level select, Z for level 1, then Right held
# until the pack's save records level 1 finished (up to 60 s), and Escape
# back to the level select.
play_pack_level() {
  local deadline
  xdotool keydown z && sleep 1 && xdotool keyup z && sleep 1
  deadline=$((SECONDS + 60))
  xdotool keydown z
  while [ "$(lit "$health_bar")" -le 100 ] && [ "$SECONDS" -lt "$deadline" ]; do
    game_running || fail "the game ended before level 1 started"
    sleep 0.5
  done
  xdotool keyup z
  [ "$SECONDS" -lt "$deadline" ] || fail "level 1 of the pack did not start within 60 s"
  deadline=$((SECONDS + 60))
  xdotool keydown Right
  while ! grep -qx 'Level0 Time' "$pack_save" 2> /dev/null \
    || [ "$(sed -n '/^Level0 Time$/{n;p}' "$pack_save")" = 9999 ]; do
    game_running || fail "the game ended before the pack's level was finished"
    [ "$SECONDS" -lt "$deadline" ] || fail "the pack's level 1 was not finished within 60 s"
    sleep 0.5
  done
  xdotool keyup Right
  # Escape, held until the level has gone, leaves the next level for the level select.
  deadline=$((SECONDS + 60))
  xdotool keydown Escape
  while [ "$(lit "$health_bar")" -gt 100 ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.5; done
  xdotool keyup Escape
}

# Starts the launcher with the environment given and the options in the
# array launch_options; waits up to 120 s for the window and up to 60 s more
# for the main menu's labels (drawn with the linked font), runs $action when
# set, then holds Escape until the game has ended, up to 60 s. Fails unless
# it ends with status 0.
launch_options=()
action=""
play_once() {
  env "$@" "$root/usr/games/ilsmark" "${launch_options[@]}" > "$work/game.log" 2>&1 &
  game_pid=$!
  local window="" lit=0 status="" deadline=$((SECONDS + 120))
  while [ -z "$window" ] && [ "$SECONDS" -lt "$deadline" ]; do
    game_running || fail "the game ended before its window showed"
    sleep 0.2
    window=$(xdotool search --name '^Ilsmark - Quorvane$' 2>/dev/null | head -n 1 || true)
  done
  [ -n "$window" ] || fail "no window titled 'Ilsmark - Quorvane' within 120 s"
  deadline=$((SECONDS + 60))
  while [ "$lit" -le 50 ] && [ "$SECONDS" -lt "$deadline" ]; do
    game_running || fail "the game ended before its menu was drawn"
    sleep 0.5
    rm -f "$work/menu.png"
    import -window "$window" "$work/menu.png" 2> /dev/null || true
    lit=$(convert "$work/menu.png" -crop 200x150+300+490 +repage -threshold 1% \
            -format '%[fx:round(mean*w*h)]' info: 2> /dev/null || echo 0)
  done
  [ "$lit" -gt 50 ] || fail "the main menu's labels were not drawn within 60 s"
  [ -z "$action" ] || { xdotool windowfocus "$window" 2> /dev/null || true; "$action"; }
  # Escape is held until the game has gone, so no busy moment of the machine
  # can drain its press and release in one frame.
  xdotool windowfocus "$window" 2> /dev/null || true
  xdotool keydown Escape
  deadline=$((SECONDS + 60))
  while game_running && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  xdotool keyup Escape
  if game_running; then fail "Escape on the main menu did not end the game within 60 s"; fi
  wait "$game_pid" && status=0 || status=$?
  game_pid=""
  [ "$status" = 0 ] || fail "the game ended with status $status"
}

# --- First start: the run folder under ~/.local/share when XDG_DATA_HOME is unset ---
home=$work/home
mkdir -p "$home"
play_once -u XDG_DATA_HOME HOME="$home"
run=$home/.local/share/ilsmark
note "first start played from $run ($(seconds))"
[ "$(readlink "$run/Resources/Assets")" = "$installed/Assets" ] || fail "the assets are not linked"
for file in "$installed"/Data/*; do
  cmp -s "$file" "$run/Resources/Data/${file##*/}" || fail "${file##*/} was not copied"
done

# --- An upgrade changes a level and the first save; the player changed the save ---
sed -i '/^Music$/{n;s/.*/37/}' "$run/Resources/Data/GameData.txt"
cp "$run/Resources/Data/GameData.txt" "$work/players-save.txt"
cp "$installed/Data/Level1.txt" "$installed/Data/Level0.txt"
sed -i '/^FX$/{n;s/.*/1/}' "$installed/Data/GameData.txt"

# --- Second start: XDG_DATA_HOME names the same folder, HOME another ---
play_once XDG_DATA_HOME="$home/.local/share" HOME="$work/elsewhere"
note "second start played from the same folder ($(seconds))"
[ ! -e "$work/elsewhere" ] || fail "the launcher used HOME although XDG_DATA_HOME was set"
cmp -s "$work/players-save.txt" "$run/Resources/Data/GameData.txt" \
  || fail "the second start changed the player's save"
cmp -s "$installed/Data/Level0.txt" "$run/Resources/Data/Level0.txt" \
  || fail "the second start did not refresh the levels"

# --- A level the player changed survives the upgrade, in a copy the launcher names ---
kept=$run/kept/edited-$(date +%Y-%m-%d)
echo "my own level 3" > "$run/Resources/Data/Level3.txt"
cp "$installed/Data/Level2.txt" "$installed/Data/Level3.txt"
play_once XDG_DATA_HOME="$home/.local/share"
[ "$(cat "$kept/Level3.txt" 2>/dev/null)" = "my own level 3" ] || fail "the player's changed level was lost"
grep -q "kept in $kept/Level3.txt" "$work/game.log" || fail "the launcher did not say where the level went"
cmp -s "$installed/Data/Level3.txt" "$run/Resources/Data/Level3.txt" \
  || fail "the changed level was not brought up to date"
note "the changed level was kept in $kept ($(seconds))"

# --- A pack played to its door: its record in its own save, the main save unchanged ---
mkdir -p "$work/my pack"
printf '%s\n' WWWWWWWWWW W........W WS..D....W WWWWWWWWWW > "$work/my pack/Level0.txt"
cp "$run/Resources/Data/GameData.txt" "$work/main-save.txt"
pack_save=$run/packs/my_pack/Resources/Data/GameData.txt
launch_options=(--levels "$work/my pack")
action=play_pack_level
play_once XDG_DATA_HOME="$home/.local/share"
grep -q "playing the level pack $work/my pack" "$work/game.log" || fail "the launcher did not name the pack"
cmp -s "$work/main-save.txt" "$run/Resources/Data/GameData.txt" || fail "playing a pack changed the main save"
[ "$(sed -n '/^Level Reached$/{n;p}' "$pack_save")" = 1 ] || fail "the pack's save did not unlock level 2"
note "the pack's level 1 finished in $(sed -n '/^Level0 Time$/{n;p}' "$pack_save") s, recorded in its own save ($(seconds))"
# A pack level the game cannot play stops the launcher before any window.
printf '%s\n' WWWWW WS.DW WWWW > "$work/my pack/Level2.txt"
status=0
"$root/usr/games/ilsmark" --levels "$work/my pack" > "$work/game.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "a pack with a broken level ended with $status, not 2"
grep -q "Level2.txt:3:5: this line has 4 cells" "$work/game.log" \
  || fail "a broken pack level was not refused with its line and column"
note "all checks passed ($(seconds))"
