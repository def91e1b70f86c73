#!/usr/bin/env bash
# Renders a spectrogram PNG of every sound in assets/sounds (or DIR) into OUT, for checking by eye what
# cannot be heard here. Needs sox (apt-get install sox); the build does not.
# Usage: tools/sound-synth/spectrograms.sh [DIR] [OUT]
set -euo pipefail
dir=${1:-assets/sounds}
out=${2:-/tmp/sound-spectrograms}
command -v sox >/dev/null || { echo "spectrograms.sh: sox is not installed (apt-get install sox)" >&2; exit 1; }
mkdir -p "$out"
for wav in "$dir"/*.wav; do
  name=$(basename "$wav" .wav)
  sox "$wav" -n spectrogram -x 900 -y 257 -z 90 -t "$name" -o "$out/$name.png"
done
echo "spectrograms in $out"
