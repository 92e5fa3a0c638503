#!/usr/bin/env python3
"""Builds the 39 voice clips of the clock (resources/clips/NN.wav) with espeak-ng and sox.

The output is byte-for-byte repeatable: espeak-ng is deterministic, and sox runs in repeatable
mode without dither. Run it only when a clip has to change, then commit the WAVs:

    python3 tools/generate_clips.py [--out resources/clips]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

VOICE = "cmn-latn-pinyin+f2"
SPEED = "150"
SPEECH_RATE = 22050
ALARM_RATE = 44100
# Peak level of the cuckoo call.
PEAK_DB = "-2"
# The bells before a full hour, as loud against the voice as they have always been.
BELL_PEAK_DB = "-5.5"
# Loudness (RMS) of every spoken part: words joined into a sentence must sound equally loud,
# and a peak level leaves them up to 6 dB apart. The opening phrase has the highest crest
# factor (about 17 dB), which sets how loud all can be without clipping.
SPEECH_RMS_DB = -18.0
# A breath after 点, so that 二十三点 | 五十九分 does not run together.
HOUR_WORD_PAUSE = "0.12"

OPENING = "现在是北京时间"
DIGIT_WORDS = "零一二三四五六七八九"
# Clip numbers of the digits 0..9; the order comes from the clip table the program uses.
DIGIT_CLIPS = [10, 11, 5, 7, 8, 9, 12, 13, 14, 15]


def hour_words(h):
    """How a full hour is read: 两点 for two o'clock, 十二点 and 二十二点 with 二."""
    if h == 2:
        return "两"
    if h < 10:
        return DIGIT_WORDS[h]
    tens, units = divmod(h, 10)
    text = ("" if tens == 1 else DIGIT_WORDS[tens]) + "十"
    return text + (DIGIT_WORDS[units] if units else "")


def clip_texts():
    """Clip number -> spoken text; clip 1 (cuckoo) has none."""
    texts = {2: OPENING, 3: "十", 4: "点", 6: "分"}
    for d, n in enumerate(DIGIT_CLIPS):
        texts[n] = DIGIT_WORDS[d]
    for h in range(24):
        texts[16 + h] = OPENING + hour_words(h) + "点整"
    return texts


def espeak_args(text):
    return ["espeak-ng", "-v", VOICE, "-s", SPEED, text]


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def sox(*args):
    # -R: repeatable; -D: no dither, which would add random noise.
    run(["sox", "-R", "-D", *args])


def levels_db(path):
    """(RMS, peak) of a sound in dBFS."""
    res = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True)
    lines = res.stderr.splitlines()
    return tuple(float(next(line.split()[-1] for line in lines if line.startswith(name)))
                 for name in ("RMS lev dB", "Pk lev dB"))


def speech(text, out, pad=None):
    raw = out + ".raw.wav"
    run(espeak_args(text)[:-1] + ["-w", raw, text])
    # Trim the silence at both ends so clips join without pauses; short fades avoid clicks at
    # the cut.
    trimmed = out + ".trim.wav"
    sox(raw, trimmed,
        "silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse")
    rms, peak = levels_db(trimmed)
    # A phrase of unusual crest factor comes out a little softer rather than clipped.
    gain = f"{min(SPEECH_RMS_DB - rms, -1.0 - peak):.2f}"
    sox(trimmed, "-b", "16", out, "fade", "t", "0.004", "0", "0.012", "gain", gain,
        *(["pad", "0", pad] if pad else []))
    os.remove(raw)
    os.remove(trimmed)


def tone(out, rate, length, freq, fade_in, fade_out, partials=()):
    """A sine with a few overtones (freq multiple, level) and a fade envelope."""
    parts = []
    for i, (mult, level) in enumerate(((1.0, 1.0),) + tuple(partials)):
        p = f"{out}.{i}.wav"
        sox("-n", "-r", str(rate), "-c", "1", "-b", "16", p,
            "synth", str(length), "sine", str(freq * mult), "vol", str(level * 0.3))
        parts.append(p)
    mixed = out + ".mix.wav"
    if len(parts) > 1:
        sox("-m", *parts, mixed)
    else:
        shutil.copy(parts[0], mixed)
    sox(mixed, out, "fade", "q", str(fade_in), str(length), str(fade_out))
    for p in parts + [mixed]:
        os.remove(p)


def silence(out, rate, length):
    sox("-n", "-r", str(rate), "-c", "1", "-b", "16", out, "trim", "0", str(length))


def concat(parts, out):
    sox(*parts, out)
    for p in parts:
        os.remove(p)


def cuckoo(out, tmp):
    """Two calls of a cuckoo, each a higher and a lower hooted note."""
    parts = []
    n = 0
    for _ in range(2):
        for freq, length in ((680, 0.30), (560, 0.42)):
            p = os.path.join(tmp, f"ck{n}.wav")
            tone(p, ALARM_RATE, length, freq, 0.04, length * 0.6, ((2, 0.12), (3, 0.04)))
            parts.append(p)
            n += 1
            p = os.path.join(tmp, f"ck{n}.wav")
            silence(p, ALARM_RATE, 0.08)
            parts.append(p)
            n += 1
        p = os.path.join(tmp, f"ck{n}.wav")
        silence(p, ALARM_RATE, 0.30)
        parts.append(p)
        n += 1
    parts.pop()  # no trailing pause
    joined = os.path.join(tmp, "cuckoo.wav")
    concat(parts, joined)
    sox(joined, "-b", "16", out, "gain", "-n", PEAK_DB)
    os.remove(joined)


def chime(out, tmp):
    """Three descending bell strokes, then a short breath before the voice."""
    parts = []
    for i, (freq, length) in enumerate(((784, 0.42), (659, 0.42), (523, 0.80))):
        p = os.path.join(tmp, f"bell{i}.wav")
        tone(p, SPEECH_RATE, length, freq, 0.005, length * 0.95, ((2.0, 0.25), (3.0, 0.08), (4.2, 0.05)))
        parts.append(p)
    p = os.path.join(tmp, "bellgap.wav")
    silence(p, SPEECH_RATE, 0.15)
    parts.append(p)
    joined = os.path.join(tmp, "bells.wav")
    concat(parts, joined)
    sox(joined, out, "gain", "-n", BELL_PEAK_DB)
    os.remove(joined)


def finish(src, out, rate):
    """Every clip leaves as 16-bit stereo PCM in a plain RIFF WAVE."""
    sox(src, "-t", "wav", "-e", "signed-integer", "-b", "16", "-c", "2", "-r", str(rate), out)


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    texts = clip_texts()
    with tempfile.TemporaryDirectory() as tmp:
        work = os.path.join(tmp, "01.wav")
        cuckoo(work, tmp)
        finish(work, os.path.join(out_dir, "01.wav"), ALARM_RATE)
        bells = os.path.join(tmp, "chime.wav")
        chime(bells, tmp)
        for n in range(2, 40):
            work = os.path.join(tmp, f"{n:02d}.wav")
            if n >= 16:
                voice = os.path.join(tmp, f"v{n:02d}.wav")
                speech(texts[n], voice)
                sox(bells, voice, work)
                os.remove(voice)
            else:
                speech(texts[n], work, HOUR_WORD_PAUSE if n == 4 else None)
            finish(work, os.path.join(out_dir, f"{n:02d}.wav"), SPEECH_RATE)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "clips"))
    args = parser.parse_args()
    for tool in ("espeak-ng", "sox"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed")
    generate(args.out)


if __name__ == "__main__":
    main()
