#!/usr/bin/env bash
# Starts the built application under a virtual X screen at a given route and saves a PNG of the screen.
#   tests/support/screenshot.sh [--route=/path] [--out=file.png] [--lang=de] [--screen=1920x1080]
#                               [--window=1360x880] [--wait=3] [--data=DIR] [--build=build] [--skip-intro]
#                               [--seed] [--do="xdotool command"]...
# Data and configuration folders are private temporary ones unless --data names one to reuse.
# --lang sets the system's preferred language, which the application follows until a language is
# chosen in its settings. --skip-intro starts the application once beforehand, so the first-run
# introduction has been decided and does not cover the screen. --seed first fills the data folder
# with the sample collection (records with covers, shelves, wishes, market prices), once: a data
# folder given with --data that already holds a collection is left as it is. --window opens the
# window at that size in the top left corner and takes the picture of the window alone. Each --do
# runs one xdotool command once the window shows, in the order given, half a second apart, before
# the picture is taken:
#   --do="mousemove 40 12 click 1"  --do="key --repeat 3 Tab"  --do="key ctrl+slash"
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
route="" out="screenshots/screen.png" lang="" screen="1920x1080" wait=3 data="" build="$here/build" skip_intro=0
seed=0 window="" actions=()
for arg in "$@"; do
  case "$arg" in
    --route=*) route="$arg" ;;
    --out=*) out="${arg#--out=}" ;;
    --lang=*) lang="${arg#--lang=}" ;;
    --screen=*) screen="${arg#--screen=}" ;;
    --wait=*) wait="${arg#--wait=}" ;;
    --data=*) data="${arg#--data=}" ;;
    --build=*) build="${arg#--build=}" ;;
    --skip-intro) skip_intro=1 ;;
    --seed) seed=1 ;;
    --window=*) window="${arg#--window=}" ;;
    --do=*) actions+=("${arg#--do=}") ;;
    *) echo "unknown argument: $arg" >&2; exit 2 ;;
  esac
done
app="$build/bin/quorvale"
[ -x "$app" ] || { echo "no application at $app: build first (cmake --build build)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
[ -n "$data" ] || data="$scratch/home"
mkdir -p "$data/data" "$data/config" "$(dirname "$out")"
out=$(realpath -m "$out")
capture=(import -window root "$out")
if [ -n "$window" ]; then
  mkdir -p "$data/config/quorvale"
  printf '[QuorvaleMainWindow]\ngeometry=@Rect(0 0 %s %s)\n' "${window%x*}" "${window#*x}" > "$data/config/quorvale/quorvale.conf"
  capture=(import -window root -crop "${window}+0+0" +repage "$out")
fi
steps=""
for action in "${actions[@]}"; do
  steps+="xdotool $action; sleep 0.5"$'\n'
done

if [ "$seed" = 1 ] && [ ! -e "$data/data/quorvale/quorvale.sqlite" ]; then
  env XDG_DATA_HOME="$data/data" XDG_CONFIG_HOME="$data/config" XDG_RUNTIME_DIR="$scratch" \
      "$build/bin/seed_collection" "$data/data" >/dev/null
fi

env_lang=()
if [ -n "$lang" ]; then
  case "$lang" in en) region=US ;; ja) region=JP ;; *) region=$(echo "$lang" | tr a-z A-Z) ;; esac
  env_lang=(LANGUAGE="$lang" LANG="${lang}_${region}.UTF-8" LC_ALL=)
fi

cat > "$scratch/run.sh" <<INNER
#!/usr/bin/env bash
if [ "$skip_intro" = 1 ]; then
  "$app" &
  first=\$!
  sleep "$wait"
  kill \$first 2>/dev/null || true
  wait \$first 2>/dev/null || true
fi
"$app" ${route:+"$route"} &
pid=\$!
sleep "$wait"
$steps
${capture[*]}
kill \$pid 2>/dev/null || true
wait \$pid 2>/dev/null || true
INNER
chmod +x "$scratch/run.sh"
env XDG_DATA_HOME="$data/data" XDG_CONFIG_HOME="$data/config" XDG_RUNTIME_DIR="$scratch" \
    QTWEBENGINE_DISABLE_SANDBOX=1 "${env_lang[@]}" \
    xvfb-run -a -s "-screen 0 ${screen}x24" "$scratch/run.sh"
echo "$out"
