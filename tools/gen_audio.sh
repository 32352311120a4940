#!/usr/bin/env bash
# Generates every sound clip of the game into content/audio/ as mono 22.05 kHz Ogg Vorbis:
# synthesised effects and music (sox), spoken calls (espeak-ng).
#
#   tools/gen_audio.sh [OUT_DIR]      (default: content/audio)
#
# Rerunnable and repeatable: noise comes from sox's fixed seed (-R) and melodies from our own
# seeded generator, so the same tools give the same files. Commits nothing.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/content/audio}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
NEW="$WORK/out"
mkdir -p "$NEW"

for tool in sox espeak-ng awk; do
    command -v "$tool" >/dev/null || { echo "gen_audio: $tool is not installed" >&2; exit 1; }
done

IR=44100    # synthesis rate (sox's pluck needs 44.1 kHz or more); clips are written at 22050
# Loudness targets (RMS dBFS): music sits below effects and voices; peaks never pass -1 dBFS.
RMS_FX=-17
RMS_VOICE=-16
RMS_AMBIENT=-21
RMS_MUSIC=-21

# --- primitives -------------------------------------------------------------------------------

sx() { sox -R -V1 "$@"; }
# gen OUT.wav EFFECTS...: a new mono sound from nothing (32-bit float, so mixes keep headroom)
gen() { local out=$1; shift; sx -r $IR -c 1 -n -e floating-point -b 32 "$out" "$@"; }
# fx IN.wav OUT.wav EFFECTS...
fx() { local in=$1 out=$2; shift 2; sx "$in" -e floating-point -b 32 "$out" "$@"; }
# at SECONDS IN.wav OUT.wav: the sound starting later
at() { fx "$2" "$3" pad "$1" 0; }
# mix OUT.wav IN.wav...: the inputs' sum scaled by 1/n (sox mixes in fixed point, so a plain
# sum could clip; finish sets the final level anyway)
mix() {
    local out=$1; shift
    if [ $# -eq 1 ]; then cp "$1" "$out"; return; fi
    sx -m "$@" -e floating-point -b 32 "$out"
}
# cat_ OUT.wav IN.wav...: one after another
cat_() { local out=$1; shift; sx "$@" -e floating-point -b 32 "$out"; }
silence() { gen "$2" trim 0 "$1"s; }  # silence SAMPLES OUT.wav

# Deterministic pseudo-random numbers (an LCG; bash's $RANDOM differs between versions).
SEED=1
seed() { SEED=$1; }
rnd() { SEED=$(( (SEED * 1103515245 + 12345) & 0x7fffffff )); R=$(( (SEED >> 8) % $1 )); }
# rndf LO HI: R as a decimal between LO and HI
rndf() { rnd 10000; R=$(awk -v a="$1" -v b="$2" -v r="$R" 'BEGIN{printf "%.4f", a + (b - a) * r / 10000}'); }

# finish IN.wav CLIP TARGET_RMS [QUALITY]: loudness match and encode as CLIP.ogg
# (levels are measured at the final rate: what the resampler removes does not count)
finish() {
    local in=$1 clip=$2 target=$3 q=${4:-1} pk rms g low
    low="$WORK/finish.$clip.wav"
    fx "$in" "$low" rate -v 22050
    read -r pk rms < <(sox "$low" -n stats 2>&1 | awk '/^Pk lev dB/{p=$4} /^RMS lev dB/{r=$4} END{print p, r}')
    g=$(awk -v p="$pk" -v r="$rms" -v t="$target" 'BEGIN{g=t-r; if (p+g>-1) g=-1-p; printf "%.2f", g}')
    sx "$low" -b 16 -C "$q" "$NEW/$clip.ogg" gain "$g"
}

# punch IN.wav OUT.wav: evens out peaky sounds (speech, breaking glass) so that they reach the
# loudness target without their peaks passing the ceiling
punch() { fx "$1" "$2" compand 0.005,0.12 -70,-70,-40,-28,-20,-14,0,-8 -2 -90 0.02; }

# loop_finish IN.wav LEN_SAMPLES CLIP TARGET_RMS [QUALITY]: IN holds a loop of LEN samples (at
# 44.1 kHz) plus the tail of its reverb and filters; the tail is folded onto the start and the
# rate conversion sees the loop's own ends around it, so the loop point is seamless.
loop_finish() {
    local in=$1 len=$2 clip=$3 target=$4 q=${5:-1} d
    d=$(mktemp -d -p "$WORK")
    fx "$in" "$d/body.wav" trim 0 "$len"s
    fx "$in" "$d/tail.wav" trim "$len"s
    mix "$d/folded.wav" "$d/body.wav" "$d/tail.wav"
    fx "$d/folded.wav" "$d/folded2.wav" trim 0 "$len"s
    fx "$d/folded2.wav" "$d/head.wav" trim 0 4410s
    fx "$d/folded2.wav" "$d/end.wav" trim -4410s
    cat_ "$d/ring.wav" "$d/end.wav" "$d/folded2.wav" "$d/head.wav"
    fx "$d/ring.wav" "$d/ring22.wav" rate -v 22050
    sx "$d/ring22.wav" -e floating-point -b 32 "$d/loop.wav" trim 2205s "$((len / 2))"s
    finish "$d/loop.wav" "$clip" "$target" "$q"
}

# --- instruments (pitches in semitones from A4, durations in samples) -------------------------

NOTES="$WORK/notes"
mkdir -p "$NOTES"
# note KIND SEMITONE SAMPLES: path of a cached note file of exactly SAMPLES samples
note() {
    local kind=$1 s=$2 n=$3 f
    f="$NOTES/$kind.$s.$n.wav"
    if [ ! -f "$f" ]; then
        case $kind in
            pluck) gen "$f" synth "$n"s pluck %"$s" fade h 0.004 "$n"s 0.03 ;;
            tri)   gen "$f" synth "$n"s triangle %"$s" triangle mix %"$((s + 12))" \
                       fade h 0.015 "$n"s 0.08 lowpass 3000 gain -4 ;;
            bell)  gen "$f" synth "$n"s sine %"$s" sine mix %"$((s + 12))" sine mix %"$((s + 19))" \
                       fade l 0.003 "$n"s "$n"s gain -3 ;;
            bass)  gen "$f" synth "$n"s pluck %"$s" pluck mix %"$((s + 12))" lowpass 900 \
                       fade h 0.004 "$n"s 0.04 ;;
            rest)  silence "$n" "$f" ;;
            *) echo "gen_audio: unknown instrument $kind" >&2; exit 1 ;;
        esac
    fi
    echo "$f"
}
# chord SAMPLES SEMITONE...: a soft pad of the given tones
chord() {
    local n=$1; shift
    local key f args=() s first=1
    key=$(echo "$*" | tr ' ' '_')
    f="$NOTES/pad.$key.$n.wav"
    if [ ! -f "$f" ]; then
        for s in "$@"; do
            if [ $first = 1 ]; then args+=(sine %"$s"); first=0; else args+=(sine mix %"$s"); fi
        done
        gen "$f" synth "$n"s "${args[@]}" lowpass 1800 fade q 0.25 "$n"s 0.35 tremolo 0.5 15
    fi
    echo "$f"
}
kick() { gen "$1" synth 0.18 sine 130-45 fade q 0.002 0.18 0.16; }
hat()  { gen "$1" synth 0.04 whitenoise highpass 7000 fade l 0 0.04 0.038 gain -12; }
snare() { gen "$1" synth 0.12 whitenoise bandpass 1800 1.5o fade l 0 0.12 0.11 gain -6; }

# --- music ------------------------------------------------------------------------------------

MAJOR=(0 2 4 5 7 9 11)
MINOR=(0 2 3 5 7 8 10)
# degree → semitone in the current scale (SCALE) and key (KEY)
deg() {
    local d=$1 o
    o=$(( d >= 0 ? d / 7 : -((6 - d) / 7) ))
    echo $(( KEY + ${SCALE[d - 7 * o]} + 12 * o ))
}

RHYTHMS=("x.x.x.x." "x...x.x." "x.xxx..." "x.x.x..." "xx.xx.x." "x...x..." "x.x...x." "x-x-xxx.")

# make_bar CHORD_DEGREE: one bar of melody into BAR_FILES (uses the caller's cur, eighth, lead)
make_bar() {
    local root=$1 pattern slot n run t c dist best bestd
    BAR_FILES=()
    rnd ${#RHYTHMS[@]}; pattern=${RHYTHMS[R]}
    slot=0
    while [ $slot -lt 8 ]; do
        run=1
        while [ $((slot + run)) -lt 8 ] && [ "${pattern:slot+run:1}" = "." ]; do run=$((run + 1)); done
        n=$((eighth * run))
        if [ "${pattern:slot:1}" = "-" ]; then
            BAR_FILES+=("$(note rest 0 "$n")")
        else
            if [ $((slot % 2)) -eq 0 ]; then
                # strong beats land on a chord tone near the last note
                best=$cur; bestd=99
                for t in 0 2 4; do
                    for c in $((root + t)) $((root + t + 7)) $((root + t - 7)); do
                        dist=$(( c > cur ? c - cur : cur - c ))
                        rnd 3
                        if [ $c -ge 5 ] && [ $c -le 16 ] && [ $((dist + R)) -lt $bestd ]; then
                            best=$c; bestd=$((dist + R))
                        fi
                    done
                done
                cur=$best
            else
                rnd 3; cur=$((cur + R - 1))
                [ $cur -lt 5 ] && cur=5
                [ $cur -gt 16 ] && cur=16
            fi
            BAR_FILES+=("$(note "$lead" "$(deg $cur)" "$n")")
        fi
        slot=$((slot + run))
    done
}

# music CLIP BPM KEY major|minor "CHORD DEGREES" LEAD DRUMS(0|1|2) SEED [rain]
music() {
    local clip=$1 bpm=$2 lead=$6 drums=$7 rain=${9:-}
    local -a prog=($5)
    KEY=$3
    if [ "$4" = major ]; then SCALE=("${MAJOR[@]}"); else SCALE=("${MINOR[@]}"); fi
    seed "$8"
    local d beat eighth bar len b i
    d=$(mktemp -d -p "$WORK")
    beat=$(( (IR * 60 / bpm) / 4 * 4 ))
    eighth=$((beat / 2)); bar=$((beat * 4)); len=$((bar * 16))

    # Melody: four-bar phrases A A' B A over the repeating four-chord progression; A' keeps
    # A's first three bars and answers with a new fourth.
    local cur=9
    local -a bars_a=() bars_b=()
    local last
    for i in 0 1 2 3; do make_bar "${prog[i]}"; bars_a[i]="${BAR_FILES[*]}"; done
    make_bar "${prog[3]}"; last="${BAR_FILES[*]}"
    for i in 0 1 2 3; do make_bar "${prog[i]}"; bars_b[i]="${BAR_FILES[*]}"; done
    # shellcheck disable=SC2206  # the lists are space-separated paths without spaces
    local -a melody=(${bars_a[*]} ${bars_a[0]} ${bars_a[1]} ${bars_a[2]} $last ${bars_b[*]} ${bars_a[*]})
    cat_ "$d/lead.wav" "${melody[@]}"

    # Pad and bass follow the progression, one chord per bar.
    local -a pads=() basses=()
    for b in $(seq 0 15); do
        local r=${prog[b % 4]} s0 s2 s4
        s0=$(deg "$r"); s2=$(deg $((r + 2))); s4=$(deg $((r + 4)))
        pads+=("$(chord $bar $((s0 - 12)) $((s2 - 12)) $((s4 - 12)) $((s0 - 24)))")
        basses+=("$(note bass $((s0 - 24)) $beat)" "$(note bass $((s0 - 24)) $beat)"
                 "$(note bass $((s4 - 36)) $beat)" "$(note bass $((s0 - 24)) $beat)")
    done
    cat_ "$d/pad.wav" "${pads[@]}"
    cat_ "$d/bass.wav" "${basses[@]}"
    fx "$d/pad.wav" "$d/pad2.wav" gain -9
    fx "$d/bass.wav" "$d/bass2.wav" gain -5
    local -a layers=("$d/lead.wav" "$d/pad2.wav" "$d/bass2.wav")

    if [ "$drums" != 0 ]; then
        kick "$d/k.wav"; hat "$d/h.wav"; snare "$d/s.wav"
        fx "$d/k.wav" "$d/kb.wav" pad 0 "$beat"s trim 0 "$beat"s
        fx "$d/h.wav" "$d/hb.wav" pad "$eighth"s "$beat"s trim 0 "$beat"s
        fx "$d/s.wav" "$d/sb.wav" pad 0 "$beat"s trim 0 "$beat"s
        local -a kicks=() hats=()
        for b in $(seq 0 63); do
            if [ $((b % 2)) -eq 0 ] || [ "$drums" = 2 ]; then kicks+=("$d/kb.wav"); else kicks+=("$d/sb.wav"); fi
            hats+=("$d/hb.wav")
        done
        cat_ "$d/kicks.wav" "${kicks[@]}"
        cat_ "$d/hats.wav" "${hats[@]}"
        fx "$d/kicks.wav" "$d/kicks2.wav" gain -8
        fx "$d/hats.wav" "$d/hats2.wav" gain -4
        layers+=("$d/kicks2.wav" "$d/hats2.wav")
    fi
    if [ -n "$rain" ]; then
        gen "$d/rain.wav" synth "$len"s pinknoise highpass 500 lowpass 5000 gain -21
        gen "$d/drops.wav" synth "$len"s brownnoise highpass 150 lowpass 900 tremolo 0.25 30 gain -18
        layers+=("$d/rain.wav" "$d/drops.wav")
    fi
    mix "$d/all.wav" "${layers[@]}"
    fx "$d/all.wav" "$d/wet.wav" pad 0 3 reverb 40 50 70
    loop_finish "$d/wet.wav" "$len" "$clip" "$RMS_MUSIC" 1
    echo "  $clip: $(awk -v n=$len -v r=$IR 'BEGIN{printf "%.1f", n / r}') s"
}

all_music() {
    # clip        bpm  key  mode   progression lead  drums seed
    music BGM_LOBBY 112 -9  major "0 4 5 3"   pluck 1  11
    music Tolvane   120 -7  major "0 5 3 4"   tri   2  23
    music xuedi      96 -4  major "0 3 5 4"   bell  0  37
    music xiaxue    100  0  minor "0 5 2 6"   bell  0  41
    music yewan      90 -5  minor "0 3 5 4"   pluck 0  53
    music lundun    124 -2  major "0 3 1 4"   pluck 1  67
    music xiayu      84 -7  minor "0 5 3 4"   tri   0  79 rain
}

# --- effects ----------------------------------------------------------------------------------

# bellnote OUT.wav FREQ SECONDS: a struck metal tone
bellnote() { gen "$1" synth "$3" sine "$2" sine mix "$(awk -v f="$2" 'BEGIN{print f * 2.76}')" \
                 sine mix "$(awk -v f="$2" 'BEGIN{print f * 5.4}')" fade l 0.002 "$3" "$3"; }
coin() { gen "$1" synth 0.35 sine "$2" sine mix "$(awk -v f="$2" 'BEGIN{print f * 1.5}')" \
             sine mix "$(awk -v f="$2" 'BEGIN{print f * 2.3}')" fade l 0.001 0.35 0.34; }
blip() { gen "$1" synth "$3" sine "$2" fade l 0.002 "$3" "$3"; }  # blip OUT FREQ SECONDS
tick() { gen "$1" synth 0.012 whitenoise highpass 2500 fade l 0 0.012 0.011 gain -6; }
# seqnotes OUT.wav STEP KIND SEMITONE...: notes of one instrument every STEP seconds, left ringing
seqnotes() {
    local out=$1 step=$2 kind=$3; shift 3
    local d i=0 s parts=() f
    d=$(mktemp -d -p "$WORK")
    for s in "$@"; do
        f=$(note "$kind" "$s" 26460) # 0.6 s each
        at "$(awk -v i=$i -v t="$step" 'BEGIN{print i * t}')" "$f" "$d/$i.wav"
        parts+=("$d/$i.wav"); i=$((i + 1))
    done
    mix "$out" "${parts[@]}"
}
# scatter OUT.wav SECONDS COUNT GENERATOR...: COUNT sounds made by GENERATOR at random times
scatter() {
    local out=$1 span=$2 count=$3; shift 3
    local d i parts=()
    d=$(mktemp -d -p "$WORK")
    for i in $(seq 1 "$count"); do
        "$@" "$d/src$i.wav"
        rndf 0 "$span"; at "$R" "$d/src$i.wav" "$d/$i.wav"
        parts+=("$d/$i.wav")
    done
    mix "$out" "${parts[@]}"
}
random_coin() { rnd 4; local f=(2093 2349 2637 3136); coin "$1" "${f[R]}"; }
random_ping() { rndf 2800 6500; local f=$R; rndf 0.08 0.3; gen "$1" synth "$R" sine "$f" fade l 0 "$R" "$R" gain -4; }
random_shard() { rndf 0.01 0.04; gen "$1" synth "$R" whitenoise highpass 3000 fade l 0 "$R" "$R" gain -8; }
# clapper OUT.wav SECONDS: one person clapping a little irregularly
clapper() {
    local out=$1 span=$2 d t=0 parts=() i=0 f
    d=$(mktemp -d -p "$WORK")
    rnd 4; f=(900 1200 1500 2000)
    gen "$d/clap.wav" synth 0.025 whitenoise bandpass "${f[R]}" 1.3o fade l 0 0.025 0.024
    rndf 0 0.2; t=$R
    while awk -v t="$t" -v s="$span" 'BEGIN{exit !(t < s)}'; do
        at "$t" "$d/clap.wav" "$d/c$i.wav"; parts+=("$d/c$i.wav"); i=$((i + 1))
        rndf 0.17 0.26; t=$(awk -v t="$t" -v g="$R" 'BEGIN{print t + g}')
    done
    mix "$out" "${parts[@]}"
}
applause() { # applause CLIP SECONDS CLAPPERS
    local clip=$1 span=$2 n=$3 d i parts=()
    d=$(mktemp -d -p "$WORK")
    for i in $(seq 1 "$n"); do clapper "$d/p$i.wav" "$span"; parts+=("$d/p$i.wav"); done
    gen "$d/crowd.wav" synth "$span" pinknoise bandpass 1200 2o gain -30
    mix "$d/all.wav" "${parts[@]}" "$d/crowd.wav"
    fx "$d/all.wav" "$d/shaped.wav" fade q 0.15 "$span" "$(awk -v s="$span" 'BEGIN{print s * 0.45}')" reverb 30
    punch "$d/shaped.wav" "$d/shapedp.wav"; finish "$d/shapedp.wav" "$clip" "$RMS_FX"
}

effects() {
    local d=$WORK/fx
    mkdir -p "$d"

    # wind
    gen "$d/w1.wav" synth 3.0 pinknoise highpass 120 lowpass 900 tremolo 0.5 45 fade q 0.8 3.0 1.2
    finish "$d/w1.wav" xiaofeng "$RMS_AMBIENT"
    gen "$d/w2a.wav" synth 4.0 brownnoise pinknoise mix highpass 80 lowpass 1400 tremolo 0.7 60
    gen "$d/w2b.wav" synth 4.0 sine 700-1100 tremolo 0.9 80 lowpass 1200 gain -22
    mix "$d/w2.wav" "$d/w2a.wav" "$d/w2b.wav"
    fx "$d/w2.wav" "$d/w2f.wav" fade q 0.6 4.0 1.4
    finish "$d/w2f.wav" dafeng "$RMS_AMBIENT"

    # buttons
    blip "$d/b1.wav" 1200 0.08; tick "$d/t.wav"; mix "$d/anniu.wav" "$d/b1.wav" "$d/t.wav"
    finish "$d/anniu.wav" anniu "$RMS_FX"
    blip "$d/b2a.wav" 900 0.06; blip "$d/b2b.wav" 1350 0.09; at 0.05 "$d/b2b.wav" "$d/b2c.wav"
    mix "$d/anniu2.wav" "$d/b2a.wav" "$d/b2c.wav"; finish "$d/anniu2.wav" anniu2 "$RMS_FX"
    blip "$d/b3a.wav" 1100 0.06; blip "$d/b3b.wav" 740 0.1; at 0.05 "$d/b3b.wav" "$d/b3c.wav"
    mix "$d/fanhui.wav" "$d/b3a.wav" "$d/b3c.wav"; finish "$d/fanhui.wav" fanhui "$RMS_FX"
    gen "$d/bow1.wav" synth 0.7 pluck %-33 pluck mix %-21 fade l 0 0.7 0.5
    gen "$d/bow2.wav" synth 0.06 sine 500-300 fade l 0 0.06 0.05
    mix "$d/bow.wav" "$d/bow1.wav" "$d/bow2.wav"; finish "$d/bow.wav" zhuangbeigong "$RMS_FX"
    bellnote "$d/arr1.wav" 2600 0.3; mix "$d/arr.wav" "$d/arr1.wav" "$d/t.wav"
    finish "$d/arr.wav" zhuangbeijian "$RMS_FX"
    gen "$d/pop.wav" synth 0.11 sine 300-900 fade q 0.005 0.11 0.08
    finish "$d/pop.wav" keraosihaier "$RMS_FX"

    # shop and matching
    coin "$d/c1.wav" 2637; coin "$d/c2.wav" 3520; at 0.09 "$d/c2.wav" "$d/c2d.wav"
    gen "$d/shim.wav" synth 0.5 whitenoise highpass 6000 fade l 0.05 0.5 0.45 gain -18
    mix "$d/goumai.wav" "$d/c1.wav" "$d/c2d.wav" "$d/shim.wav"; finish "$d/goumai.wav" goumai "$RMS_FX"
    local parts=() i
    for i in 0 1 2 3 4 5 6 7; do
        blip "$d/x$i.wav" $(( i % 2 == 0 ? 660 : 880 )) 0.07
        at "$(awk -v i=$i 'BEGIN{print i * 0.25}')" "$d/x$i.wav" "$d/xs$i.wav"; parts+=("$d/xs$i.wav")
    done
    mix "$d/xunzhao.wav" "${parts[@]}"; punch "$d/xunzhao.wav" "$d/xunzhaop.wav"
    finish "$d/xunzhaop.wav" xunzhao "$RMS_FX"
    seqnotes "$d/found.wav" 0.08 bell 3 7 10 15; finish "$d/found.wav" zhaowanle "$RMS_FX"
    gen "$d/wh1.wav" synth 0.6 pinknoise bandpass 1500 2o
    gen "$d/wh2.wav" synth 0.6 sine 200-1200 gain -10
    mix "$d/wh.wav" "$d/wh1.wav" "$d/wh2.wav"; fx "$d/wh.wav" "$d/whoosh.wav" fade q 0.3 0.6 0.3
    seqnotes "$d/enter1.wav" 0 bell 3 7 10; at 0.45 "$d/enter1.wav" "$d/enter2.wav"
    mix "$d/jinru.wav" "$d/whoosh.wav" "$d/enter2.wav"; finish "$d/jinru.wav" jinru "$RMS_FX"
    coin "$d/k1.wav" 2093; coin "$d/k2.wav" 2637; coin "$d/k3.wav" 3136
    at 0.07 "$d/k2.wav" "$d/k2d.wav"; at 0.14 "$d/k3.wav" "$d/k3d.wav"
    mix "$d/coins.wav" "$d/k1.wav" "$d/k2d.wav" "$d/k3d.wav"; finish "$d/coins.wav" dedaojinbi "$RMS_FX"

    # the bow: drawing creaks, the held tension (a seamless loop), the release
    # a creak is a slow train of clicks ringing in the wood; the string's tension rises under it
    gen "$d/cr1.wav" synth 0.9 sawtooth 22-42 bandpass 1400 3q
    gen "$d/st1.wav" synth 0.9 triangle 90-140 gain -12
    mix "$d/dr1.wav" "$d/cr1.wav" "$d/st1.wav"; fx "$d/dr1.wav" "$d/draw1.wav" fade q 0.08 0.9 0.2
    finish "$d/draw1.wav" lagong "$RMS_FX"
    gen "$d/cr2.wav" synth 1.3 sawtooth 14-30 bandpass 900 3q
    gen "$d/st2.wav" synth 1.3 triangle 70-120 gain -12
    mix "$d/dr2.wav" "$d/cr2.wav" "$d/st2.wav"; fx "$d/dr2.wav" "$d/draw2.wav" fade q 0.1 1.3 0.25
    finish "$d/draw2.wav" lamangong "$RMS_FX"
    gen "$d/held.wav" synth 88200s sawtooth 12 bandpass 1000 4q tremolo 1 30 pad 0 1
    loop_finish "$d/held.wav" 88200 chixulagong "$RMS_AMBIENT" 2
    gen "$d/sw.wav" synth 0.4 whitenoise highpass 1500 lowpass 6000 fade q 0.02 0.4 0.3
    gen "$d/twang.wav" synth 0.5 pluck %-29 fade l 0 0.5 0.4
    mix "$d/shot.wav" "$d/sw.wav" "$d/twang.wav"; finish "$d/shot.wav" shejian "$RMS_FX"
    gen "$d/sw2n.wav" synth 0.55 whitenoise highpass 1200 lowpass 5000
    gen "$d/sw2t.wav" synth 0.55 sine 1800-600 gain -14
    mix "$d/sw2m.wav" "$d/sw2n.wav" "$d/sw2t.wav"; fx "$d/sw2m.wav" "$d/sw2.wav" fade q 0.02 0.55 0.4
    gen "$d/twang2.wav" synth 0.6 pluck %-33 pluck mix %-21 fade l 0 0.6 0.5
    mix "$d/shot2.wav" "$d/sw2.wav" "$d/twang2.wav"; finish "$d/shot2.wav" manshe1 "$RMS_FX"
    gen "$d/sw3n.wav" synth 0.7 pinknoise highpass 900 lowpass 4500
    gen "$d/sw3t.wav" synth 0.7 sine 1500-400 gain -14
    mix "$d/sw3m.wav" "$d/sw3n.wav" "$d/sw3t.wav"; fx "$d/sw3m.wav" "$d/sw3.wav" fade q 0.01 0.7 0.55
    gen "$d/twang3.wav" synth 0.7 pluck %-36 pluck mix %-24 fade l 0 0.7 0.6
    mix "$d/shot3.wav" "$d/sw3.wav" "$d/twang3.wav"; finish "$d/shot3.wav" manshe2 "$RMS_FX"

    # impacts
    gen "$d/th1.wav" synth 0.15 sine 160-70 fade l 0 0.15 0.14
    gen "$d/th1n.wav" synth 0.03 brownnoise lowpass 2000 fade l 0 0.03 0.03
    mix "$d/light.wav" "$d/th1.wav" "$d/th1n.wav"; finish "$d/light.wav" qingqingde "$RMS_FX"
    gen "$d/th2.wav" synth 0.3 sine 120-45 fade l 0 0.3 0.28
    gen "$d/th2n.wav" synth 0.08 brownnoise lowpass 1200 fade l 0 0.08 0.08
    gen "$d/th2w.wav" synth 0.2 sine 330 fade l 0 0.2 0.2 gain -8
    mix "$d/heavy.wav" "$d/th2.wav" "$d/th2n.wav" "$d/th2w.wav"; finish "$d/heavy.wav" zhongzhongde "$RMS_FX"
    bellnote "$d/ding.wav" 1568 0.8; fx "$d/ding.wav" "$d/ding2.wav" gain -4
    mix "$d/bull.wav" "$d/heavy.wav" "$d/ding2.wav"; finish "$d/bull.wav" shezhongjian "$RMS_FX"
    seed 101
    gen "$d/crack.wav" synth 0.05 whitenoise highpass 2000 fade l 0 0.05 0.05
    scatter "$d/pings.wav" 0.3 6 random_ping
    scatter "$d/shards.wav" 0.4 10 random_shard
    mix "$d/plate.wav" "$d/crack.wav" "$d/pings.wav" "$d/shards.wav" "$d/th1.wav"
    punch "$d/plate.wav" "$d/platep.wav"; finish "$d/platep.wav" shepanzi "$RMS_FX"
    gen "$d/sq1.wav" synth 0.25 brownnoise lowpass 900 fade q 0.005 0.25 0.2
    gen "$d/sq2.wav" synth 0.12 sine 400-150 fade l 0 0.12 0.1
    gen "$d/sq3.wav" synth 0.04 pinknoise bandpass 2500 1o fade l 0 0.04 0.04 gain -6
    mix "$d/fruit.wav" "$d/sq1.wav" "$d/sq2.wav" "$d/sq3.wav"; finish "$d/fruit.wav" sheshuiguo "$RMS_FX"
    gen "$d/wd1.wav" synth 0.14 sine 420 sine mix 650 sine mix 1130 fade l 0 0.14 0.13
    gen "$d/wd2.wav" synth 0.02 whitenoise bandpass 1500 1o fade l 0 0.02 0.02
    mix "$d/wood.wav" "$d/wd1.wav" "$d/wd2.wav" "$d/th1.wav"; finish "$d/wood.wav" shemuban "$RMS_FX"
    seed 202
    scatter "$d/gpings.wav" 0.5 14 random_ping
    scatter "$d/gshards.wav" 0.5 16 random_shard
    gen "$d/gburst.wav" synth 0.12 whitenoise highpass 3500 fade l 0 0.12 0.11
    mix "$d/glass.wav" "$d/gburst.wav" "$d/gpings.wav" "$d/gshards.wav"
    punch "$d/glass.wav" "$d/glassp.wav"; finish "$d/glassp.wav" shejiuping "$RMS_FX"

    # animals, stylised
    gen "$d/rb.wav" synth 0.14 sine 1800-2600 tremolo 30 60 fade q 0.01 0.14 0.06
    at 0.2 "$d/rb.wav" "$d/rb2.wav"; mix "$d/rabbit.wav" "$d/rb.wav" "$d/rb2.wav"
    finish "$d/rabbit.wav" tuzi "$RMS_FX"
    gen "$d/deer.wav" synth 0.7 sawtooth 330-260 lowpass 1500 bandpass 800 2o tremolo 7 40 fade q 0.05 0.7 0.3
    finish "$d/deer.wav" lu "$RMS_FX"
    gen "$d/lion.wav" synth 1.4 sawtooth 95-70 brownnoise mix lowpass 900 overdrive 8 tremolo 18 30 \
        fade q 0.25 1.4 0.8
    finish "$d/lion.wav" shizi "$RMS_FX"
    gen "$d/eagle.wav" synth 0.9 sine 2600-1900 square mix 1300-950 highpass 800 tremolo 25 35 \
        fade q 0.03 0.9 0.45
    finish "$d/eagle.wav" laoying "$RMS_FX"
    gen "$d/bear.wav" synth 1.2 sawtooth 70-55 brownnoise mix lowpass 500 tremolo 11 60 overdrive 10 \
        fade q 0.15 1.2 0.5
    finish "$d/bear.wav" shexiong "$RMS_FX"
    gen "$d/sn.wav" synth 0.3 whitenoise lowpass 1500 fade q 0.02 0.3 0.2
    gen "$d/gr.wav" synth 0.5 sawtooth 55 lowpass 400 tremolo 9 50 fade q 0.05 0.5 0.25
    at 0.3 "$d/gr.wav" "$d/gr2.wav"; mix "$d/rhino.wav" "$d/sn.wav" "$d/gr2.wav"
    finish "$d/rhino.wav" xiniu "$RMS_FX"

    # results
    bellnote "$d/m1.wav" 659 1.0; finish "$d/m1.wav" tongpai "$RMS_FX"
    bellnote "$d/m2.wav" 880 1.0; at 0.15 "$d/m2.wav" "$d/m2d.wav"
    mix "$d/m12.wav" "$d/m1.wav" "$d/m2d.wav"; finish "$d/m12.wav" yinpai "$RMS_FX"
    bellnote "$d/m3.wav" 1319 1.0; at 0.3 "$d/m3.wav" "$d/m3d.wav"
    mix "$d/m123.wav" "$d/m1.wav" "$d/m2d.wav" "$d/m3d.wav"; finish "$d/m123.wav" jinpai "$RMS_FX"
    seqnotes "$d/win.wav" 0.12 tri 3 7 10 15 15; finish "$d/win.wav" yingle "$RMS_FX"
    seqnotes "$d/lose.wav" 0.3 tri -2 -3 -4 -5; finish "$d/lose.wav" shule "$RMS_FX"
    seqnotes "$d/draw.wav" 0.25 tri 7 7 -2; finish "$d/draw.wav" pingju "$RMS_FX"
    gen "$d/spark.wav" synth 0.8 whitenoise highpass 7000 tremolo 14 70 fade q 0.05 0.8 0.5 gain -14
    seqnotes "$d/bz.wav" 0.1 bell 3 7 10; mix "$d/bz2.wav" "$d/bz.wav" "$d/spark.wav"
    finish "$d/bz2.wav" detongpai "$RMS_FX"
    seqnotes "$d/sv.wav" 0.1 bell 5 9 12 17; mix "$d/sv2.wav" "$d/sv.wav" "$d/spark.wav"
    finish "$d/sv2.wav" deyinpai "$RMS_FX"
    seqnotes "$d/gd.wav" 0.1 bell 7 11 14 19 23; mix "$d/gd2.wav" "$d/gd.wav" "$d/spark.wav"
    finish "$d/gd2.wav" dejinpai "$RMS_FX"
    bellnote "$d/md.wav" 1047 1.2; mix "$d/md2.wav" "$d/md.wav" "$d/spark.wav"
    finish "$d/md2.wav" dejiangpai "$RMS_FX"
    gen "$d/whistle.wav" synth 0.7 sine 2800 square mix 2800 lowpass 4000 tremolo 38 70 fade q 0.02 0.7 0.1
    finish "$d/whistle.wav" tiaozhanwanle "$RMS_FX"
    seqnotes "$d/clr1.wav" 0.12 tri -2 3 7 10
    seqnotes "$d/clr2.wav" 0 tri 3 7 10 15; at 0.55 "$d/clr2.wav" "$d/clr3.wav"
    mix "$d/clear.wav" "$d/clr1.wav" "$d/clr3.wav" "$d/spark.wav"; finish "$d/clear.wav" chenggongguoguan "$RMS_FX"
    gen "$d/f1.wav" synth 0.35 triangle %-11 lowpass 900 fade q 0.03 0.35 0.1
    gen "$d/f2.wav" synth 0.35 triangle %-12 lowpass 900 fade q 0.03 0.35 0.1
    gen "$d/f3.wav" synth 0.35 triangle %-13 lowpass 900 fade q 0.03 0.35 0.1
    gen "$d/f4.wav" synth 1.0 triangle %-14 lowpass 900 tremolo 5 30 fade q 0.03 1.0 0.5
    cat_ "$d/fail.wav" "$d/f1.wav" "$d/f2.wav" "$d/f3.wav" "$d/f4.wav"
    finish "$d/fail.wav" guoguanshibai "$RMS_FX"

    # applause: big, medium, medium-long, small
    seed 303
    applause gudazhang 4.0 14
    applause guzhongzhang 3.0 8
    applause guzhongdengzhang 3.5 9
    applause guxiaozhang 2.0 3

    # progress and rewards
    seqnotes "$d/lvl.wav" 0.06 tri 3 7 10 15 19 22; mix "$d/lvl2.wav" "$d/lvl.wav" "$d/spark.wav"
    finish "$d/lvl2.wav" shengji "$RMS_FX"
    bellnote "$d/dd1.wav" 784 0.7; bellnote "$d/dd2.wav" 659 0.9; at 0.25 "$d/dd2.wav" "$d/dd2d.wav"
    mix "$d/buy.wav" "$d/dd1.wav" "$d/dd2d.wav"; finish "$d/buy.wav" maijian "$RMS_FX"
    tick "$d/lk1.wav"; at 0.08 "$d/lk1.wav" "$d/lk2.wav"; bellnote "$d/lk3.wav" 3200 0.12
    seqnotes "$d/lk4.wav" 0.1 bell 10 15 22; at 0.2 "$d/lk4.wav" "$d/lk5.wav"
    mix "$d/unlock.wav" "$d/lk1.wav" "$d/lk2.wav" "$d/lk3.wav" "$d/lk5.wav"
    punch "$d/unlock.wav" "$d/unlockp.wav"; finish "$d/unlockp.wav" jiesuoguanqia "$RMS_FX"
    seed 404
    scatter "$d/shower.wav" 1.6 16 random_coin
    finish "$d/shower.wav" get_reward_coin "$RMS_FX"
}

# --- voices -----------------------------------------------------------------------------------

say() { # say CLIP TEXT
    local d
    d=$(mktemp -d -p "$WORK")
    espeak-ng -v en-us+m3 -s 165 -p 55 -w "$d/raw.wav" "$2"
    fx "$d/raw.wav" "$d/v.wav" rate -v $IR highpass 90 reverb 15 50 30 pad 0 0.05
    punch "$d/v.wav" "$d/vp.wav"
    finish "$d/vp.wav" "$1" "$RMS_VOICE"
}

voices() {
    local words=(zero one two three four five six seven eight nine ten eleven twelve thirteen
                 fourteen fifteen) n
    say 1 "One point!"
    for n in $(seq 2 15); do say "$n" "${words[n]} points!"; done
    say hao1 "Great!"
    say hao2 "Perfect!"
    say hao3 "Fantastic!"
    say hao4 "Wonderful!"
    say hao5 "Unbelievable!"
    say niyinglea "You win!"
    say nishuleya "You lose!"
    say zhunbeia "Ready?"
    say kaishi "Go!"
    say bisaiwan "Finish!"
    say pingjulea "It's a draw!"
    say shijiandaole "Time's up!"
}

# --- run --------------------------------------------------------------------------------------

echo "gen_audio: music"
all_music
echo "gen_audio: effects"
effects
echo "gen_audio: voices"
voices

# Every clip the sound table names must now exist.
TABLE="$ROOT/src/game/Manager/AudioEnum.cpp"
missing=0
for clip in $(grep -o 'A([^,]*, "[^"]*"' "$TABLE" | sed 's/.*"\(.*\)"/\1/' | sort -u); do
    [ -z "$clip" ] && continue
    [ -f "$NEW/$clip.ogg" ] || { echo "gen_audio: no clip made for \"$clip\"" >&2; missing=1; }
done
[ $missing = 0 ] || exit 1

mkdir -p "$OUT"
rm -f "$OUT"/*.ogg
mv "$NEW"/*.ogg "$OUT"/
echo "gen_audio: $(ls "$OUT"/*.ogg | wc -l) clips, $(du -sh "$OUT" | cut -f1) in $OUT"
