#!/bin/sh
# The homework story across phones, on one stand-in: the teacher publishes
# read-aloud work with a voice remark; the pupil plays the remark, reads
# both sentences from fed recordings (one right, one wrong), sees two
# different scores and hands the work in; the teacher's review lists the
# pupil with that score and takes a voice comment and the mark; the pupil
# finds the score and plays the comment. The voices are recorded from fed
# files too, uploaded to the stand-in's file server and played from there
# (a script's "wait-view SVKECSmyCircle" waits for the playing ring). Each
# phone is a client of its own (kelpa_run --config ... --script ...).
#
#   homework-story.sh KELPA_RUN SCRIPTS_DIR WORK_DIR
set -eu
run=$1
scripts=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
chmod 700 "$work"
cd "$work"
espeak-ng -v en-us -s 140 -w right.wav "This is my school."
espeak-ng -v en-us -s 140 -w wrong.wav "Yellow bananas."
espeak-ng -v en-us -s 140 -w remark.wav "Please read every sentence twice before you record."
espeak-ng -v en-us -s 140 -w comment.wav "Well read. Mind the second sentence."

mkdir -m 700 stand-in
"$run" --stand-in --work-dir "$work/stand-in" > stand-in.out 2>&1 &
standin=$!
trap 'kill $standin 2>/dev/null || true; wait $standin 2>/dev/null || true' EXIT
tries=0
until grep -q '^ready' stand-in.out 2>/dev/null; do
  tries=$((tries + 1))
  if [ $tries -gt 240 ] || grep -q '^failed' stand-in.out; then echo "FAILED: the stand-in did not start"; cat stand-in.out; exit 1; fi
  sleep 0.5
done

client() {
  if ! "$run" --config stand-in/hosts.json --script "$scripts/$1.script" > "$1.out" 2>&1; then
    echo "FAILED: $1"
    grep -a -v '^ ' "$1.out" | tail -5
    exit 1
  fi
  echo "$1: done"
}
# The last score the tree showed after a sentence's text.
score() { sed -n "s/.*\"$1 *\([0-9][0-9]*\)'\".*/\1/p" pupil-reads.out | tail -1; }

client teacher-publishes
client pupil-reads
right=$(score 'This is my school\.')
wrong=$(score 'It is big\.')
total=$(sed -n 's/.*"你的得分是\([0-9][0-9]*\)分".*/\1/p' pupil-reads.out | tail -1)
echo "sentence scores: right reading $right, wrong reading $wrong; the work's score $total"
if [ -z "$right" ] || [ -z "$wrong" ] || [ -z "$total" ] || [ "$right" = "$wrong" ]; then
  echo "FAILED: the pupil did not see two different sentence scores"
  exit 1
fi
client teacher-reviews
if ! grep -a -q "tag=3 \"$total分\"" teacher-reviews.out; then
  echo "FAILED: the teacher's review does not list the pupil with $total分"
  exit 1
fi
client pupil-sees-comment
if ! grep -a -q "\"$total分\"" pupil-sees-comment.out; then
  echo "FAILED: the pupil's list does not show $total分"
  exit 1
fi
for step in pupil-reads pupil-sees-comment; do
  if ! grep -a -q 'SVKECSmyCircle shows' $step.out; then
    echo "FAILED: $step did not play the teacher's voice"
    exit 1
  fi
done
echo "the homework story ended with the teacher's voice comment played on the pupil's phone"
