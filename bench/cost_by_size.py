#!/usr/bin/env python3
"""tonbo's cost against the size of what it is given.

    cost_by_size.py TONBO [RUNS] [CPUS]

One melody converted, MIDI to MML and MML to MIDI, at 10 KB, 100 KB, 1 MB
and 10 MB of input; and batches of 1 000, 10 000 and 100 000 small MML files
into an empty folder, pinned to CPUS (taskset, default: as this script
runs). Prints the median wall time of RUNS runs (5; 3 for the batches; timed
by hyperfine) and the peak resident memory (GNU time), so that a cost that grows faster than the input,
or memory that grows with it at all, shows. Inputs are written here, by
this script; the readers keep to their buffers' sizes, so past them the
time and memory stay flat (the warnings say what was cut).
"""

import json
import os
import shlex
import statistics
import struct
import subprocess
import sys
import tempfile
import time


def midi_of_size(size):
    """A format-0 file of quarter notes climbing two octaves, `size` bytes or just under."""
    notes = max(1, (size - 26) // 8)
    events = bytearray()
    for i in range(notes):
        pitch = 60 + i % 24
        events += bytes([0x00, 0x90, pitch, 100, 0x60, 0x80, pitch, 0])
    events += bytes([0, 0xFF, 0x2F, 0])
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(events)) + events


def mml_of_size(size):
    line = "L8 O5 c d e f g a b > c < b a g f e d c4 r4\n"
    body = line * max(1, (size - 40) // len(line))
    return ("T120\n{\n" + body + "}\n").encode()


def seconds_of(argv, runs, work, prepare=None):
    """The median wall time of `runs` runs, timed by hyperfine (PREPARE before each)."""
    export = os.path.join(work, "times.json")
    command = " ".join(shlex.quote(a) for a in argv)
    hyperfine = ["hyperfine", "-N", "--style", "none", "--runs", str(runs), "--export-json", export]
    if prepare:
        hyperfine += ["--prepare", prepare]
    done = subprocess.run(hyperfine + [command], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"cost_by_size: {command} failed: {done.stderr}")
    with open(export) as f:
        return statistics.median(json.load(f)["results"][0]["times"])


def peak_of(argv, work):
    """Peak resident KiB, as GNU time reports it: a child's own peak counts
    what its parent held when it forked, and this script holds the inputs."""
    report = os.path.join(work, "peak")
    subprocess.run(["/usr/bin/time", "-o", report, "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    with open(report) as f:
        return int(f.read().split()[-1])


def measure(argv, runs, work, prepare=None):
    """The median wall time of `runs` runs, and the peak memory of one more."""
    seconds = seconds_of(argv, runs, work, prepare)
    if prepare:
        subprocess.run(prepare, shell=True, check=True)
    return seconds, peak_of(argv, work)


def human(size):
    return f"{size // 1_000_000} MB" if size >= 1_000_000 else f"{size // 1000} KB"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    tonbo = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    pin = ["taskset", "-c", sys.argv[3]] if len(sys.argv) > 3 else []
    with tempfile.TemporaryDirectory() as work:
        print(f"== cost by input size: one melody (median of {runs} runs, peak resident memory)")
        for kind, make, out_ext in (("MIDI -> MML", midi_of_size, "mml"), ("MML -> MIDI", mml_of_size, "mid")):
            for size in (10_000, 100_000, 1_000_000, 10_000_000):
                src = os.path.join(work, f"in-{size}." + ("mid" if out_ext == "mml" else "mml"))
                with open(src, "wb") as f:
                    f.write(make(size))
                dst = os.path.join(work, "out." + out_ext)
                seconds, peak = measure(pin + [tonbo, "convert", src, dst, "-q"], runs, work)
                mbps = os.path.getsize(src) / seconds / 1e6
                print(f"  {kind}  {human(size):>6}   {1000 * seconds:8.2f} ms  {mbps:7.1f} MB/s   peak {peak:7d} KiB")
        print(f"== cost by batch size: small MML files into an empty folder (median of 3 runs, peak resident memory)")
        examples = os.path.join(os.path.dirname(__file__), "..", "examples")
        texts = [open(os.path.join(examples, e), "rb").read() for e in sorted(os.listdir(examples)) if e.endswith(".mml")]
        src = os.path.join(work, "batch")
        os.mkdir(src)
        made = 0
        for count in (1_000, 10_000, 100_000):
            for i in range(made, count):
                with open(os.path.join(src, f"m{i:06d}.mml"), "wb") as f:
                    f.write(texts[i % len(texts)])
            made = count
            out = os.path.join(work, "converted")

            empty = f"sh -c 'rm -rf {shlex.quote(out)}; sync'"
            seconds, peak = measure(pin + [tonbo, "convert", src, "-o", out, "--to", "mid", "-q"], 3, work, empty)
            print(f"  {count:7d} files   {seconds:8.3f} s  {count / seconds:9.0f} files/s   peak {peak:7d} KiB")


if __name__ == "__main__":
    main()
