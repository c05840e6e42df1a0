#!/bin/sh
# A replay exported as a video, read back: a short match of two CPU players is recorded, then
# written as WebM and as MP4. ffprobe must find the expected length, 50 pictures a second,
# 960x640 and a sound stream; the sound must be the game's in step, and pictures taken from
# the video must match the headless driver's pictures of the same ticks, twice as large.
#
#   video.sh SIM RESDIR ZANBIT_INI LONG_REPLAY
#
# The match: picture k of the video is the screen after tick 2k + 1. It is compared with that
# tick's picture by PSNR over the RGB channels (ImageMagick's compare): at least MIN_PSNR dB,
# where the codecs' loss leaves 40 to 53. The pictures of the ticks either side (a picture
# early or late) must stay below it, so the comparison can tell a wrong frame from the codec's
# loss in this fixture.
set -eu
sim=$1 resdir=$2 ini=$3 long=$4
MIN_PSNR=35

for tool in ffprobe ffmpeg compare convert sox; do
    command -v "$tool" > /dev/null || { echo "video.sh needs $tool (ffmpeg, imagemagick, sox)"; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$resdir/Enemy.dat" "$ini" "$work/"
cd "$work"
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

"$sim" --cpu 1=3 --cpu 2=3 --ticks 301 --record short.zrp
frames=$("$sim" --replay short.zrp --summary | sed -n 's/.*"ticks":\([0-9]*\).*/\1/p')
[ -n "$frames" ] && [ "$frames" -gt 200 ] || { echo "the recorded match is too short: '$frames'"; exit 1; }
pictures=$(( (frames + 1) / 2 ))
# Three pictures across the match and the ticks of them and of their neighbours.
samples="$((pictures / 8)) $((pictures / 2)) $((pictures - 3))"
ticks=""
for k in $samples; do
    ticks="$ticks,$((2 * k - 1)),$((2 * k + 1)),$((2 * k + 3))"
done
"$sim" --replay short.zrp --png drawn --png-ticks "${ticks#,}" --audio-out game.wav
sound_frames=$((frames * 441))
rms() { sox "$1" -n stat 2>&1 | sed -n 's/^RMS *amplitude: *//p'; }
game_rms=$(rms game.wav)
awk -v g="$game_rms" 'BEGIN { exit !(g + 0 > 0.01) }' || { echo "the match is silent: $game_rms"; exit 1; }

# Each tick's picture twice as large, as the video shows it.
for tick in $(echo "${ticks#,}" | tr ',' ' '); do
    convert "drawn/tick-$tick.png" -scale 200% "tick-$tick.png"
done
# PSNR of picture K of the video taken out by take_pictures against tick T's picture.
psnr() {
    compare -metric PSNR "picture-$1.png" "tick-$2.png" null: 2>&1 || true
}
take_pictures() { # VIDEO: the sample pictures as picture-K.png
    select=""
    for k in $samples; do
        select="$select+eq(n\\,$k)"
    done
    ffmpeg -v error -y -i "$1" -vf "select=${select#+}" -vsync passthrough taken-%d.png
    i=1
    for k in $samples; do
        mv "taken-$i.png" "picture-$k.png"
        i=$((i + 1))
    done
}
at_least() { # A >= B, where A may be "inf"
    [ "$1" = inf ] || awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 >= b + 0) }'
}

for ext in webm mp4; do
    video="video.$ext"
    if ! "$sim" --replay short.zrp --video "$video" 2> export.txt; then
        fail "$video: the export failed: $(cat export.txt)"
        continue
    fi
    grep -q "^video: $video, " export.txt || fail "$video: no closing line: $(cat export.txt)"
    [ ! -e "$video.part" ] || fail "$video: its part file is left"
    case $ext in
    webm) want_video=vp9 want_sound=opus ;;
    mp4) want_video=h264 want_sound=aac ;;
    esac
    probe=$(ffprobe -v error -count_frames -of default=noprint_wrappers=1 \
        -show_entries stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames \
        -show_entries format=duration "$video")
    field() { echo "$probe" | sed -n "$1" | head -1; }
    [ "$(field 's/^codec_name=//p')" = "$want_video" ] || fail "$video: video codec: $probe"
    [ "$(field 's/^width=//p')" = 960 ] || fail "$video: width: $probe"
    [ "$(field 's/^height=//p')" = 640 ] || fail "$video: height: $probe"
    [ "$(field 's/^r_frame_rate=//p')" = 50/1 ] || fail "$video: frame rate: $probe"
    [ "$(field 's/^nb_read_frames=//p')" = "$pictures" ] ||
        fail "$video: $pictures pictures expected for $frames ticks: $probe"
    echo "$probe" | grep -q "^codec_type=audio" || fail "$video: no sound stream: $probe"
    echo "$probe" | grep -q "^codec_name=$want_sound" || fail "$video: sound codec: $probe"
    # The length is the match's, give or take the sound codec's last frame.
    duration=$(field 's/^duration=//p')
    awk -v d="$duration" -v f="$frames" 'BEGIN { exit !(d >= f / 100 - 0.02 && d <= f / 100 + 0.05) }' ||
        fail "$video: $duration s long for $frames ticks"
    # The sound is the game's, in step: decoded, it differs from the headless driver's
    # --audio-out of the same replay by the codec's loss (about a tenth of the sound's RMS),
    # where a tick early or late differs by more than the sound itself.
    ffmpeg -v error -y -i "$video" -vn -ar 44100 -ac 2 -c:a pcm_s16le sound.wav
    sox -m -v 0.5 game.wav -v -0.5 sound.wav difference.wav trim 0 "${sound_frames}s"
    rest=$(rms difference.wav)
    awk -v r="$rest" -v g="$game_rms" 'BEGIN { exit !(r + 0 <= 0.35 * g / 2) }' ||
        fail "$video: its sound is not the game's: RMS $rest of the difference, $game_rms of the sound"
    echo "$video sound: RMS of the difference $(awk -v r="$rest" -v g="$game_rms" \
        'BEGIN { printf "%.3f", 2 * r / g }') of the sound's"

    take_pictures "$video"
    for k in $samples; do
        right=$(psnr "$k" $((2 * k + 1)))
        early=$(psnr "$k" $((2 * k - 1)))
        late=$(psnr "$k" $((2 * k + 3)))
        echo "$video picture $k: PSNR $right dB against tick $((2 * k + 1)), $early and $late" \
             "against the ticks either side"
        at_least "$right" "$MIN_PSNR" || fail "$video picture $k: not tick $((2 * k + 1))'s picture"
        if at_least "$early" "$MIN_PSNR" || at_least "$late" "$MIN_PSNR"; then
            fail "$video picture $k: its neighbours match too; the fixture shows no motion here"
        fi
    done
done

# Any other name is refused in one line, and nothing is written.
for bad in video.avi video; do
    if "$sim" --replay short.zrp --video "$bad" 2> refused.txt; then
        fail "--video $bad was taken"
    fi
    [ "$(wc -l < refused.txt)" -eq 1 ] || fail "--video $bad: $(cat refused.txt)"
    [ ! -e "$bad" ] && [ ! -e "$bad.part" ] || fail "--video $bad left a file"
done
if "$sim" --replay short.zrp --video missing/video.webm 2> refused.txt; then
    fail "a video in a missing folder was written"
fi
[ ! -e missing ] || fail "a missing folder was made"

# Stopped half-way (Ctrl+C), the export removes what it wrote. The stored match is long enough
# to be still running when its first progress line comes, a second in.
"$sim" --replay "$long" --video stopped.webm 2> stopped.txt &
pid=$!
for _ in $(seq 100); do
    grep -q "^video: frame" stopped.txt && break
    sleep 0.1
done
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 2 ] || fail "a stopped export exited with $status: $(cat stopped.txt)"
grep -q "stopped by signal 2; nothing written" stopped.txt || fail "stopped: $(cat stopped.txt)"
[ ! -e stopped.webm ] && [ ! -e stopped.webm.part ] || fail "a stopped export left a file"

[ "$failed" -eq 0 ] && echo "both videos read back as the match"
exit "$failed"
