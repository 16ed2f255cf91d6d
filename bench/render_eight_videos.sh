#!/bin/sh
# `pavexa render` of a 10-second 1080p MP4 from a scene of eight screens, each showing its own
# 60-second 1080p clip: the command's peak resident memory (/usr/bin/time -v) against the 2 GB
# goal, every file it creates outside its output (traced with strace, temporary folder
# included), and its time against its peer in the same run, ffmpeg alone decoding the ten seconds
# of the eight clips that the export shows. The last line reads
# "render_eight_videos total_s=<s> decode_only_s=<s> ratio=<total/decode> max_rss_mb=<MB>
# goal_mb=2048 files_outside_output=<n>".
# Usage: bench/render_eight_videos.sh [path/to/pavexa]   (default build/host/pavexa)
set -eu
pavexa=$(realpath "${1:-build/host/pavexa}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/temp" "$work/runtime" "$work/clips" "$work/measure"
# Qt makes a runtime folder of its own in the temporary folder unless it is given one it accepts.
chmod 700 "$work/runtime"

ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=60 -c:v libx264 -preset ultrafast \
    -b:v 2M -pix_fmt yuv420p "$work/clips/clip0.mp4"
screens=""
for i in 0 1 2 3 4 5 6 7; do
    [ "$i" = 0 ] || cp "$work/clips/clip0.mp4" "$work/clips/clip$i.mp4"
    x=$((20 + (i % 4) * 475))
    y=$((100 + (i / 4) * 480))
    screens="$screens${screens:+,}{\"id\":$((i + 1)),\"x\":$x,\"y\":$y,\"sw\":450,\"sh\":400,\"content\":\"video\",\"media\":\"$work/clips/clip$i.mp4\"}"
done
printf '{"format":"pavexa-scene","version":1,"canvasW":1920,"canvasH":1080,"screens":[%s]}\n' "$screens" \
    >"$work/scene.json"

start=$(date +%s.%N)
for i in 0 1 2 3 4 5 6 7; do
    ffmpeg -v error -t 10 -i "$work/clips/clip$i.mp4" -f null -
done
decode=$(echo "$(date +%s.%N) - $start" | bc)

start=$(date +%s.%N)
TMPDIR="$work/temp" XDG_RUNTIME_DIR="$work/runtime" strace -f --seccomp-bpf -qq \
    -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2 -o "$work/measure/trace" \
    /usr/bin/time -v -o "$work/measure/time" \
    "$pavexa" render "$work/scene.json" -o "$work/out.mp4" --duration 10 --resolution 1920 >/dev/null
total=$(echo "$(date +%s.%N) - $start" | bc)

rss_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/measure/time")
# Files opened for writing or created, and folders made, other than the output, what ffmpeg and
# Qt touch in /dev and /proc, and the measuring tools' own files.
grep -E 'O_WRONLY|O_RDWR|O_CREAT|creat\(|mkdir|rename' "$work/measure/trace" | grep -v ' = -1 ' |
    grep -oE '"[^"]*"' | tr -d '"' | grep -vE "^/(dev|proc|sys)/|^$work/measure/" | sort -u >"$work/written"
outside=$(grep -vcE "^$work/out\\.[^/]*mp4$" "$work/written" || true)
grep -vE "^$work/out\\.[^/]*mp4$" "$work/written" | sed 's/^/render_eight_videos written_outside_output /' || true
echo "render_eight_videos temp_entries_left=$(ls -A "$work/temp" | wc -l) output_bytes=$(stat -c %s "$work/out.mp4")"
printf 'render_eight_videos total_s=%.1f decode_only_s=%.1f ratio=%.2f max_rss_mb=%d goal_mb=2048 files_outside_output=%s\n' \
    "$total" "$decode" "$(echo "$total / $decode" | bc -l)" "$((rss_kb / 1024))" "$outside"
