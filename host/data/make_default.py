#!/usr/bin/env python3
"""Makes the built-in default project: a spoken sentence from espeak-ng with viseme keys at its
phonemes, keys on every row, and two sample motion clip files to drag in.

Run once by hand (needs espeak-ng installed); the build only embeds what this writes.
    python3 host/data/make_default.py host/data
"""
import ctypes
import json
import os
import struct
import sys
import wave

SENTENCE = "Hello! This timeline follows my voice, from the lips to the eyes."

# espeak-ng phoneme mnemonics (first letters) to the control's viseme codes:
# 0 rest, 1 B M P, 2 F V, 3 TH, 4 A, 5 E, 6 I, 7 O, 8 U, 9 W, 10 L, 11 C D G K N S T,
# 12 CH J SH, 13 R, 14 Q, 15 closed smile.
VISEMES = [
    ("tS", 12), ("dZ", 12), ("S", 12), ("Z", 12),
    ("T", 3), ("D", 3),
    ("p", 1), ("b", 1), ("m", 1),
    ("f", 2), ("v", 2),
    ("w", 9), ("l", 10), ("r", 13), ("j", 6),
    ("t", 11), ("d", 11), ("k", 11), ("g", 11), ("n", 11), ("N", 11), ("s", 11), ("z", 11),
    ("h", 4),
    ("a", 4), ("A", 4), ("V", 4), ("@", 5), ("3", 5), ("e", 5), ("E", 5),
    ("i", 6), ("I", 6), ("o", 7), ("O", 7), ("u", 8), ("U", 8),
]

RATE_OUT = 16000


def viseme(phoneme):
    for prefix, code in VISEMES:
        if phoneme.startswith(prefix):
            return code
    return None


class Event(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("unique_identifier", ctypes.c_uint),
                ("text_position", ctypes.c_int), ("length", ctypes.c_int),
                ("audio_position", ctypes.c_int), ("sample", ctypes.c_int),
                ("user_data", ctypes.c_void_p), ("id", ctypes.c_char * 8)]


def speak(text):
    lib = ctypes.CDLL("libespeak-ng.so.1")
    synchronous, phoneme_events, phoneme_event_type = 2, 1, 7
    rate = lib.espeak_Initialize(synchronous, 500, None, phoneme_events)
    lib.espeak_SetVoiceByName(b"en")
    samples, phonemes = [], []
    callback_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_short), ctypes.c_int,
                                     ctypes.POINTER(Event))

    def on_synth(wav, count, events):
        samples.extend(wav[i] for i in range(count))
        i = 0
        while events[i].type != 0:
            if events[i].type == phoneme_event_type:
                phonemes.append((events[i].audio_position, events[i].id.decode("ascii", "replace")))
            i += 1
        return 0

    callback = callback_type(on_synth)
    lib.espeak_SetSynthCallback(callback)
    data = text.encode() + b"\0"
    lib.espeak_Synth(data, len(data), 0, 1, 0, 0, None, None)
    lib.espeak_Synchronize()
    return rate, samples, phonemes


def resample(samples, rate_in, rate_out):
    out = []
    n = len(samples) * rate_out // rate_in
    for i in range(n):
        pos = i * rate_in / rate_out
        j = int(pos)
        frac = pos - j
        a = samples[j]
        b = samples[min(j + 1, len(samples) - 1)]
        out.append(int(round(a + (b - a) * frac)))
    return out


def key(time, values=(), length=0, flags=0):
    k = {"time": int(time), "values": list(values)}
    if length:
        k["length"] = length
    if flags:
        k["flags"] = flags
    return k


def clip_file(values, length):
    record = struct.pack("<I10fII", 0, *values, length, 0)
    return b"mcp\0\1\0\0\0" + b"am8\0" + struct.pack("<III", len(record), len(record), 0) + record


def main(out_dir):
    rate, samples, phonemes = speak(SENTENCE)
    samples = resample(samples, rate, RATE_OUT)
    duration = len(samples) * 1000 // RATE_OUT
    default_dir = os.path.join(out_dir, "default")
    os.makedirs(default_dir, exist_ok=True)
    with wave.open(os.path.join(default_dir, "speech.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE_OUT)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))

    visemes, last = [], None
    for ms, ph in phonemes:
        code = viseme(ph)
        if code is None or code == last:
            continue
        visemes.append(key(ms, [0, 0, code]))
        last = code
    visemes.append(key(min(duration, phonemes[-1][0] + 120), [0, 0, 0]))

    step = duration // 8
    keys = {
        "viseme": visemes,
        # values: 3 level, 4 icon
        "expression": [key(100, [0, 0, 0, 180, 3]), key(step * 2, [0, 0, 0, 255, 12]),
                       key(step * 4, [0, 0, 0, 140, 20]), key(step * 6, [0, 0, 0, 220, 7]),
                       key(duration - 200, [0, 0, 0, 90, 0])],
        # values: 0 turn, 1 nod, 2 tilt (degrees)
        "head": [key(0, [0, 0, 0]), key(step, [10, -5, 0]),
                 key(step + 250, [12, 8, 0], flags=4), key(step + 550, [8, -6, 2], flags=4),
                 key(step * 5, [-15, 0, 5]), key(duration - 100, [0, 0, 0])],
        "eyes": [key(0, [0, 0]), key(step * 2, [0.3, 0.1]), key(step * 3, [-0.2, 0]),
                 key(step * 6, [0, 0.2]), key(duration - 100, [0, 0])],
        "shoulder": [key(step, [0, 0.2]), key(step * 4, [0.5, 0]), key(step * 7, [0, 0])],
        # values: 0 zoom, 1 pan, 2 tilt
        "camera": [key(0, [1.0, 0, 0]), key(step * 3, [1.3, 0.1, 0]), key(step * 6, [1.1, -0.1, 0])],
        # values: 2 loops, 3 scale (256 = normal), 5 clip name
        "motion": [key(step, [0, 0, 1, 256, 0, 0], length=800),
                   key(step * 5, [0, 0, 1, 256, 0, 2], length=1000)],
        # values: 2 template, 3 loops
        "comic": [key(step * 2, [0, 0, 0, 2]), key(step * 6, [0, 0, 2, 1])],
        "comicex": [key(step * 3, [0, 0, 1, 1]), key(step * 7 - 300, [0, 0, 0, 1])],
    }
    project = {
        "format": "qvtimeline project",
        "version": 1,
        "audio": "speech.wav",
        "comicExFront": 1,
        "templates": [{"duration": 400, "speed": 256}, {"duration": 650, "speed": 384},
                      {"duration": 900, "speed": 192}],
        "motionClips": [{"name": "Nod", "cycle": 800}, {"name": "Look around", "cycle": 1200},
                        {"name": "Shrug", "cycle": 1000}],
        "keys": keys,
    }
    with open(os.path.join(default_dir, "default.json"), "w") as f:
        json.dump(project, f, indent=1)
        f.write("\n")

    clips_dir = os.path.join(out_dir, "clips")
    os.makedirs(clips_dir, exist_ok=True)
    with open(os.path.join(clips_dir, "Wave hello.qvclip"), "wb") as f:
        f.write(clip_file([0, 0, 2, 256, 0, 0, 0, 0, 0, 0], 700))
    with open(os.path.join(clips_dir, "Slow bow.qvclip"), "wb") as f:
        f.write(clip_file([0, 0, 1, 192, 0, 0, 0, 0, 0, 0], 1500))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
