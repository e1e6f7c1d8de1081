#!/usr/bin/env bash
# Runs the installed game's launcher against hand-made installed trees with a
# stand-in for the game (it records where it was started) and for the level
# tool (it refuses a level holding the word "broken"), and checks what it does
# to the player's run folder across starts and upgrades, its options, level
# packs and levels the player changed.
#   launcher_test.sh <launcher>
set -euo pipefail
launcher=$(realpath "$1")
work=$(mktemp -d /tmp/ilsmark-launcher-XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/out" ] && sed 's/^/  launcher: /' "$work/out"
  exit 1
}

root=$work/root
installed=$root/usr/share/games/ilsmark/Resources
mkdir -p "$root/usr/lib/games/ilsmark" "$installed/Data" "$installed/Assets" "$work/home"
cat > "$root/usr/lib/games/ilsmark/ilsmark" << 'EOF'
#!/bin/sh
pwd > "$ILSMARK_TEST_STARTED"
EOF
chmod +x "$root/usr/lib/games/ilsmark/ilsmark"
mkdir -p "$root/usr/games"
cat > "$root/usr/games/ilsmark-level" << 'EOF'
#!/bin/sh
[ "$1 $2" = "check --playable" ] || exit 2
if grep -q broken "$3"; then
  echo "$3:1:7: 'X' is not a cell code"
  exit 1
fi
EOF
chmod +x "$root/usr/games/ilsmark-level"
printf 'Music\n100\n' > "$installed/Data/GameData.txt"
for level in 0 1 2; do echo "level $level" > "$installed/Data/Level$level.txt"; done
echo "sprites" > "$installed/Data/PlayerSpriteList.txt"
echo "picture" > "$installed/Assets/Wall.bmp"

run=$work/home/ilsmark
data=$run/Resources/Data
export XDG_DATA_HOME=$work/home ILSMARK_TEST_STARTED=$work/started
# Starts the launcher with ILSMARK_ROOT=$1 (and the rest as a command prefix)
# and the options in the array options; fails unless it started the game in
# $expect (the run folder by default).
options=()
expect=$run
start() {
  local game_root=$1
  shift
  rm -f "$work/started"
  "$@" env ILSMARK_ROOT="$game_root" "$launcher" "${options[@]}" > "$work/out" 2>&1 \
    || fail "the launcher failed"
  [ "$(cat "$work/started" 2>/dev/null)" = "$expect" ] || fail "the game was not started in $expect"
}
# Runs the launcher with the options given; fails unless it ends with status
# $1 without starting the game, printing one line that holds $2.
refused() {
  local status=$1 line=$2 got=0
  shift 2
  rm -f "$work/started"
  ILSMARK_ROOT=$root "$launcher" "$@" > "$work/out" 2>&1 || got=$?
  [ "$got" = "$status" ] || fail "ilsmark $* ended with $got, not $status"
  [ ! -e "$work/started" ] || fail "ilsmark $* started the game"
  [ "$(wc -l < "$work/out")" = 1 ] || fail "ilsmark $* said more than one line"
  grep -qF -- "$line" "$work/out" || fail "ilsmark $* did not say $line"
}
kept_today=$run/kept/edited-$(date +%Y-%m-%d)
inode() { stat -c %i "$1"; }

# --- First start: everything copied, the assets linked ---
start "$root"
for file in "$installed"/Data/*; do
  cmp -s "$file" "$data/${file##*/}" || fail "${file##*/} was not copied"
done
[ "$(readlink "$run/Resources/Assets")" = "$installed/Assets" ] || fail "the assets are not linked"

# --- A later start with nothing changed writes nothing ---
printf 'Music\n37\n' > "$data/GameData.txt"
touch -d '2000-01-01' "$data"/* "$data"
before=$(stat -c '%n %i %Y' "$data"/* "$data" "$run/Resources/Assets")
start "$root"
[ "$(stat -c '%n %i %Y' "$data"/* "$data" "$run/Resources/Assets")" = "$before" ] \
  || fail "a start with nothing to update changed the run folder"
[ "$(cat "$data/GameData.txt")" = $'Music\n37' ] || fail "the player's save was changed"

# --- ... so a run folder that is current but read-only still starts ---
chmod -R a-w "$run"
if [ "$(id -u)" = 0 ]; then
  # Permissions do not bind root: the launcher runs as nobody.
  chown -R nobody "$work"
  chmod 755 "$work"
  start "$root" setpriv --reuid=nobody --regid=nogroup --clear-groups
  chown -R root "$work"
else
  start "$root"
fi
chmod -R u+w "$run"

# --- An upgrade: a level changed, one no longer shipped, a new list ---
echo "level 1, better" > "$installed/Data/Level1.txt"
rm "$installed/Data/Level2.txt" "$installed/Data/GameData.txt"
echo "effects" > "$installed/Data/FXList.txt"
echo "mine" > "$data/Notes.txt"
level0=$(inode "$data/Level0.txt")
level1=$(inode "$data/Level1.txt")
start "$root"
cmp -s "$installed/Data/Level1.txt" "$data/Level1.txt" || fail "the changed level was not copied"
[ "$(inode "$data/Level1.txt")" != "$level1" ] \
  || fail "the changed level was rewritten in place, not replaced whole"
[ "$(inode "$data/Level0.txt")" = "$level0" ] || fail "an unchanged level was rewritten"
[ ! -e "$data/Level2.txt" ] || fail "a level the game no longer ships is still played"
cmp -s "$installed/Data/FXList.txt" "$data/FXList.txt" || fail "a new file was not copied"
[ "$(cat "$data/GameData.txt")" = $'Music\n37' ] || fail "the save went with the upgrade"
[ "$(cat "$data/Notes.txt")" = mine ] || fail "a file the launcher never copied was removed"
[ -z "$(find "$data" -name '.*')" ] || fail "a partial copy was left: $(ls -A "$data")"
[ ! -e "$run/kept" ] || fail "a level the player never changed was kept as changed"

# --- An empty save (removed while the game ran, then written) counts as none ---
printf 'Music\n100\n' > "$installed/Data/GameData.txt"
: > "$data/GameData.txt"
start "$root"
cmp -s "$installed/Data/GameData.txt" "$data/GameData.txt" || fail "an empty save was kept"

# --- A relative ILSMARK_ROOT works from where it was given ---
rm "$run/Resources/Assets"
(cd "$work" && start root)
[ -f "$run/Resources/Assets/Wall.bmp" ] || fail "a relative root left a dangling link to the assets"
# --- Options: help, version, and faults said in one line with status 2 ---
ILSMARK_ROOT=$root "$launcher" --help > "$work/out" 2>&1 || fail "--help failed"
grep -q -- "--levels DIR" "$work/out" || fail "--help does not tell of --levels"
ILSMARK_ROOT=$root "$launcher" --version > "$work/out" 2>&1 || fail "--version failed"
grep -qxE 'ilsmark \(Ilsmark - Quorvane\) [0-9]+\.[0-9]+\.[0-9]+' "$work/out" \
  || fail "--version does not answer with the version"
refused 2 "unknown option '--level'" --level "$work"
refused 2 "--levels needs a folder" --levels
refused 2 "$work/nowhere is not a folder" --levels "$work/nowhere"
mkdir -p "$work/empty" "$work/mine"
refused 2 "$work/empty holds no level" --levels "$work/empty"
echo "broken level" > "$work/mine/Level1.txt"
refused 2 "cannot play $work/mine/Level1.txt:1:7: 'X' is not a cell code" --levels "$work/mine"
[ ! -e "$run/packs" ] || fail "a refused pack got a run folder"

# --- A pack: its level in its own run folder with its own save; edits picked up ---
cp "$data/GameData.txt" "$work/main-save"
echo "my level 1" > "$work/mine/Level1.txt"
echo "my level 7" > "$work/mine/Level7.txt"
pack_data=$run/packs/mine/Resources/Data
options=(--levels "$work/mine")
expect=$run/packs/mine
start "$root"
[ "$(cat "$pack_data/Level1.txt")" = "my level 1" ] || fail "the pack's level is not played"
[ "$(cat "$pack_data/Level7.txt")" = "my level 7" ] || fail "a pack's new level is missing"
cmp -s "$installed/Data/Level0.txt" "$pack_data/Level0.txt" \
  || fail "a level the pack does not hold is not the installed one"
cmp -s "$installed/Data/GameData.txt" "$pack_data/GameData.txt" \
  || fail "the pack did not get a first save of its own"
cmp -s "$work/main-save" "$data/GameData.txt" || fail "playing a pack changed the main save"
[ "$(readlink "$expect/Resources/Assets")" = "$installed/Assets" ] || fail "the pack's assets are not linked"
printf 'Music\n12\n' > "$pack_data/GameData.txt"
echo "my level 1, edited" > "$work/mine/Level1.txt"
options=("--levels=$work/mine")
start "$root"
[ "$(cat "$pack_data/Level1.txt")" = "my level 1, edited" ] || fail "the pack's edited level was not picked up"
[ "$(cat "$pack_data/GameData.txt")" = $'Music\n12' ] || fail "the pack's save was replaced"
[ ! -e "$run/kept" ] || fail "a pack's own change was kept as the player's"
# A folder's name made safe: letters, digits, '.', '_' and '-', no leading '.'.
mkdir -p "$work/.my pack:é"
cp "$work/mine/Level1.txt" "$work/.my pack:é/"
options=(--levels "$work/.my pack:é")
expect="$run/packs/_my_pack___"
start "$root"
options=()
expect=$run

# --- A level the player changed in the main run folder is kept, never lost ---
echo "my own level 0" > "$data/Level0.txt"
start "$root"
cmp -s "$installed/Data/Level0.txt" "$data/Level0.txt" || fail "the changed level was not refreshed"
[ "$(cat "$kept_today/Level0.txt" 2>/dev/null)" = "my own level 0" ] || fail "the changed level was lost"
grep -q "kept in $kept_today/Level0.txt" "$work/out" || fail "the console does not say where it went"
grep -q "ilsmark --levels $kept_today" "$work/out" || fail "the console does not say how to play it"
# ... across an upgrade that changes one and drops another, in a new folder at each start.
echo "my own level 1" > "$data/Level1.txt"
echo "my own level 0, again" > "$data/Level0.txt"
echo "level 1, best" > "$installed/Data/Level1.txt"
rm "$installed/Data/Level0.txt"
start "$root"
[ "$(cat "$kept_today-2/Level1.txt" 2>/dev/null)" = "my own level 1" ] \
  || fail "a changed level an upgrade replaced was lost"
[ "$(cat "$kept_today-2/Level0.txt" 2>/dev/null)" = "my own level 0, again" ] \
  || fail "a changed level an upgrade dropped was lost"
[ "$(cat "$kept_today/Level0.txt")" = "my own level 0" ] || fail "an earlier kept level was overwritten"
[ ! -e "$data/Level0.txt" ] || fail "the dropped level is still played"
# A run folder from before checksums (names alone): what differs is kept too.
echo "level 1 of an older launcher" > "$data/Level1.txt"
printf 'Level1.txt\nFXList.txt\n' > "$run/.installed-data"
start "$root"
[ "$(cat "$kept_today-3/Level1.txt" 2>/dev/null)" = "level 1 of an older launcher" ] \
  || fail "a level the record cannot vouch for was replaced without a copy"
[ ! -e "$kept_today-3/FXList.txt" ] || fail "an unchanged file was kept as changed"
echo "launcher: all checks passed"
