#!/usr/bin/env python3
"""Checks the committed voice clips and the tool that makes them.

- each clip is a plain 16-bit stereo PCM WAVE at its rate, audible, unclipped and trimmed;
- the words espeak-ng reads from each clip's text are the intended syllables with their tones;
- running the generator again gives exactly the committed files.
"""
import array
import filecmp
import importlib.util
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CLIPS = os.path.join(ROOT, "resources", "clips")


def load_generator():
    spec = importlib.util.spec_from_file_location("generate_clips",
                                                  os.path.join(ROOT, "tools", "generate_clips.py"))
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    return mod


gen = load_generator()

OPENING = ["xian4", "zai4", "shi4", "bei3", "jing1", "shi2", "jian1"]
DIGITS = ["ling2", "yi1", "er4", "san1", "si4", "wu3", "liu4", "qi1", "ba1", "jiu3"]
DIGIT_OF_CLIP = {10: 0, 11: 1, 5: 2, 7: 3, 8: 4, 9: 5, 12: 6, 13: 7, 14: 8, 15: 9}
HOURS = [
    ["ling2"], ["yi1"], ["liang3"], ["san1"], ["si4"], ["wu3"], ["liu4"], ["qi1"], ["ba1"], ["jiu3"],
    ["shi2"], ["shi2", "yi1"], ["shi2", "er4"], ["shi2", "san1"], ["shi2", "si4"], ["shi2", "wu3"],
    ["shi2", "liu4"], ["shi2", "qi1"], ["shi2", "ba1"], ["shi2", "jiu3"],
    ["er4", "shi2"], ["er4", "shi2", "yi1"], ["er4", "shi2", "er4"], ["er4", "shi2", "san1"],
]


def intended_syllables(n):
    if n == 2:
        return OPENING
    if n in (3, 4, 6):
        return {3: ["shi2"], 4: ["dian3"], 6: ["fen1"]}[n]
    if n in DIGIT_OF_CLIP:
        return [DIGITS[DIGIT_OF_CLIP[n]]]
    return OPENING + HOURS[n - 16] + ["dian3", "zheng3"]


# espeak-ng's Mandarin phonemes of each syllable, stress and tone marks left out.
PHONEMES = {
    "xian": "S;iEn", "zai": "tsai", "shi": "s.i.", "bei": "pei", "jing": "tS;iN", "jian": "tS;iEn",
    "ling": "liN", "yi": "ji", "liang": "liAN", "er": "@r", "san": "san", "si": "si[", "wu": "wu",
    "liu": "liou", "qi": "tS;hi", "ba": "pA", "jiu": "tS;iou", "dian": "tiEn", "zheng": "ts.@N",
    "fen": "f@n",
}


def expected_contours(syllables):
    """Tone contours as espeak-ng writes them, with the third-tone changes of connected speech."""
    tones = [int(s[-1]) for s in syllables]
    out = []
    for i, t in enumerate(tones):
        if t == 3:
            nxt = tones[i + 1] if i + 1 < len(tones) else None
            out.append("214" if nxt is None else "35" if nxt == 3 else "21")
        else:
            out.append({1: "55", 2: "35", 4: "51"}[t])
    return out


def read_wave(path):
    """(format fields, chunk ids, samples) of a RIFF WAVE, checking its structure."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise AssertionError(f"{path}: not a RIFF WAVE")
    if struct.unpack_from("<I", data, 4)[0] != len(data) - 8:
        raise AssertionError(f"{path}: RIFF size does not match the file")
    pos, chunks, fmt, pcm = 12, [], None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if len(body) != size:
            raise AssertionError(f"{path}: chunk {cid!r} runs past the end")
        chunks.append(cid)
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif cid == b"data":
            pcm = array.array("h", body)
        pos += 8 + size + (size & 1)
    return fmt, chunks, pcm


def dbfs(x):
    return 20 * math.log10(max(x, 1) / 32768)


class ClipFiles(unittest.TestCase):
    def test_format_and_structure(self):
        for n in range(1, 40):
            with self.subTest(clip=n):
                fmt, chunks, pcm = read_wave(os.path.join(CLIPS, f"{n:02d}.wav"))
                self.assertEqual(chunks, [b"fmt ", b"data"])
                rate = 44100 if n == 1 else 22050
                # tag PCM, 2 channels, rate, bytes per second, block align, bits
                self.assertEqual(fmt, (1, 2, rate, rate * 4, 4, 16))
                self.assertEqual(len(pcm) % 2, 0)
        self.assertEqual(sorted(f for f in os.listdir(CLIPS) if f.endswith(".wav")),
                         [f"{n:02d}.wav" for n in range(1, 40)])

    def test_audible_unclipped_and_trimmed(self):
        for n in range(1, 40):
            with self.subTest(clip=n):
                _, _, pcm = read_wave(os.path.join(CLIPS, f"{n:02d}.wav"))
                rate = 44100 if n == 1 else 22050
                left, right = pcm[0::2], pcm[1::2]
                self.assertEqual(left, right, "both channels carry the same mono voice")
                seconds = len(left) / rate
                low, high = (1.5, 2.6) if n == 1 else (1.5, 3.5) if n == 2 else \
                    (0.2, 0.9) if n <= 15 else (3.0, 7.5)
                self.assertTrue(low <= seconds <= high, f"{seconds:.2f} s")
                peak = max(abs(x) for x in left)
                rms = math.sqrt(sum(x * x for x in left) / len(left))
                self.assertLess(peak, 32767, "clipped")
                self.assertGreater(dbfs(peak), -10, "too quiet")
                self.assertGreater(dbfs(rms), -30, "hardly audible")
                # Full-scale runs would mean clipping even below the maximum sample value.
                self.assertEqual(sum(1 for x in left if abs(x) >= 32000), 0)
                if 2 <= n <= 15:
                    # Silence trimmed: the voice starts and ends within a few milliseconds; 点
                    # keeps a short breath before the minutes.
                    loud = [i for i, x in enumerate(left) if abs(x) > 160]
                    self.assertLess(loud[0] / rate, 0.015)
                    tail = (len(left) - 1 - loud[-1]) / rate
                    if n == 4:
                        self.assertTrue(0.08 <= tail <= 0.2, f"pause after 点: {tail:.3f} s")
                    else:
                        self.assertLess(tail, 0.025)

    def test_loudness_matches(self):
        """Clips that follow each other sound equally loud: the RMS of their sound (without the
        pause after 点) lies within 1.5 dB among the parts of the spoken time and among the
        full-hour announcements."""
        def level(n):
            left = read_wave(os.path.join(CLIPS, f"{n:02d}.wav"))[2][0::2]
            loud = [i for i, x in enumerate(left) if abs(x) > 160]
            sound = left[loud[0]:loud[-1] + 1]
            return dbfs(math.sqrt(sum(x * x for x in sound) / len(sound)))
        for name, clips in (("spoken time", range(2, 16)), ("full hours", range(16, 40))):
            with self.subTest(name):
                levels = {n: round(level(n), 2) for n in clips}
                self.assertLessEqual(max(levels.values()) - min(levels.values()), 1.5, levels)


@unittest.skipUnless(shutil.which("espeak-ng"), "espeak-ng needed")
class Pronunciation(unittest.TestCase):
    def espeak(self, text, option):
        args = gen.espeak_args(text)
        res = subprocess.run(args[:-1] + ["-q", option, text], check=True, capture_output=True, text=True)
        return res.stdout

    def test_syllables_and_tones(self):
        texts = gen.clip_texts()
        self.assertEqual(sorted(texts), list(range(2, 40)))
        self.assertIn("cmn-latn-pinyin+f", gen.VOICE)
        for n in range(2, 40):
            want = intended_syllables(n)
            with self.subTest(clip=n, text=texts[n]):
                trace = self.espeak(texts[n], "-X")
                read = [line.split("'")[1] for line in trace.splitlines() if line.startswith("Translate '")]
                self.assertEqual(read, want, "words espeak-ng reads from the text")
                phonemes = self.espeak(texts[n], "-x").split()
                self.assertEqual(len(phonemes), len(want), phonemes)
                contours = expected_contours(want)
                for got, syl, contour in zip(phonemes, want, contours):
                    got = got.replace("_|", "").replace("'", "")
                    base = "".join(c for c in got if not c.isdigit())
                    tone = "".join(c for c in got if c.isdigit())
                    self.assertEqual(base, PHONEMES[syl[:-1]], f"{syl}: {got}")
                    self.assertEqual(tone, contour, f"{syl}: {got}")


@unittest.skipUnless(shutil.which("espeak-ng") and shutil.which("sox"), "espeak-ng and sox needed")
class Repeatable(unittest.TestCase):
    def test_generator_reproduces_committed_clips(self):
        with tempfile.TemporaryDirectory() as tmp:
            gen.generate(tmp)
            made = sorted(os.listdir(tmp))
            self.assertEqual(made, [f"{n:02d}.wav" for n in range(1, 40)])
            match, mismatch, errors = filecmp.cmpfiles(CLIPS, tmp, made, shallow=False)
            self.assertEqual(mismatch + errors, [])


if __name__ == "__main__":
    sys.exit(unittest.main())
